#include "AnimationWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <assimp/scene.h>
#include <tinyxml.h>

#include "TextForm.h"

namespace kvmodel
{

namespace
{

// Channel types of the engine's tracks.
const unsigned PositionChannel = 1;
const unsigned RotationChannel = 5;
const unsigned ScaleChannel = 10;
const unsigned MorphWeightChannel = 14;

// Sampler interpolation codes.
const int StepCode = 0;
const int LinearCode = 1;

//! Resampled keys stay within this share of the model's size of the source's curve.
const float CubicTolerance = 2.5e-5f;

//! One animated part on the whole timeline: engine channel, keys in ms, engine values.
struct STrack
{
	std::string Target;
	unsigned Channel = 0;
	//! The morphing mesh and its target, for weight tracks.
	unsigned Mesh = 0;
	int MorphTarget = -1;
	unsigned Components = 0;
	bool Step = true;
	std::vector<int> Times;
	std::vector<float> Values;
};

//! A clip's keys of one part, in the engine's convention.
struct SKeys
{
	std::vector<int> Times;
	std::vector<float> Values;

	void add(int t, const float* v, unsigned n)
	{
		if (!Times.empty() && Times.back() >= t)
		{
			// A later key at the same millisecond wins.
			Times.pop_back();
			Values.resize(Values.size() - n);
		}
		Times.push_back(t);
		Values.insert(Values.end(), v, v + n);
	}
};

const aiNode* findNode(const aiNode* n, const std::string& name)
{
	if (name == n->mName.C_Str())
		return n;
	for (unsigned i = 0; i < n->mNumChildren; ++i)
		if (const aiNode* found = findNode(n->mChildren[i], name))
			return found;
	return nullptr;
}

//! The engine's quaternion is the conjugate of the source's for the same rotation.
void toEngineRotation(float* q)
{
	q[0] = -q[0];
	q[1] = -q[1];
	q[2] = -q[2];
}

//! The rest value of a node part, in the engine's convention.
std::vector<float> restValue(const aiScene* scene, const STrack& t)
{
	if (t.Channel == MorphWeightChannel)
	{
		return {scene->mMeshes[t.Mesh]->mAnimMeshes[t.MorphTarget]->mWeight};
	}
	aiVector3D scale(1, 1, 1), position;
	aiQuaternion rotation;
	if (const aiNode* n = findNode(scene->mRootNode, t.Target))
		n->mTransformation.Decompose(scale, rotation, position);
	if (t.Channel == PositionChannel)
		return {position.x, position.y, position.z};
	if (t.Channel == ScaleChannel)
		return {scale.x, scale.y, scale.z};
	std::vector<float> q = {rotation.x, rotation.y, rotation.z, rotation.w};
	toEngineRotation(q.data());
	return q;
}

float dot4(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

void normalise4(float* q)
{
	const float l = std::sqrt(dot4(q, q));
	if (l > 0.0f)
		for (int c = 0; c < 4; ++c)
			q[c] /= l;
}

//! The value between two linear keys as the engine computes it: lerp, or slerp the short way.
void between(const float* a, const float* b, float f, unsigned n, bool rotation, float* out)
{
	if (!rotation)
	{
		for (unsigned c = 0; c < n; ++c)
			out[c] = (1.0f - f) * a[c] + f * b[c];
		return;
	}
	float d = dot4(a, b);
	const float sign = d < 0.0f ? -1.0f : 1.0f;
	d *= sign;
	float wa = 1.0f - f, wb = f;
	if (1.0f - d >= 0.05f)
	{
		const float theta = std::acos(std::min(d, 1.0f));
		wa = std::sin(theta * (1.0f - f)) / std::sin(theta);
		wb = std::sin(theta * f) / std::sin(theta);
	}
	for (int c = 0; c < 4; ++c)
		out[c] = sign * wa * a[c] + wb * b[c];
	normalise4(out);
}

//! Key times are 32-bit floats in the file: a time this close to a key's (in seconds) is the key's.
const double KeyTimeSlack = 1e-6;

//! The source's curve of components [First, First + N) of a channel, at any time: held before
//! the first key and after the last, as the source plays it.
struct SCurve
{
	const SSourceChannel& C;
	unsigned First;
	unsigned N;

	//! Key k's value (part 1) or, for cubic keys, its in-tangent (0) or out-tangent (2).
	const float* at(std::size_t key, unsigned part) const
	{
		return C.Kind == EKeyKind::Cubic ? &C.Values[(key * 3 + part) * C.Components + First]
										 : &C.Values[key * C.Components + First];
	}

	//! The curve at time t (seconds).
	void value(double t, float* out) const
	{
		const std::vector<double>& times = C.Times;
		const std::size_t after = static_cast<std::size_t>(
			std::upper_bound(times.begin(), times.end(), t + KeyTimeSlack) - times.begin());
		const std::size_t k = after ? after - 1 : 0;
		if (!after || after == times.size() || t - times[k] <= KeyTimeSlack || C.Kind == EKeyKind::Step)
			std::copy(at(k, 1), at(k, 1) + N, out);
		else
			segment(k, t, out);
	}

	//! The curve at time t (seconds) between keys k and k + 1.
	void segment(std::size_t k, double t, float* out) const
	{
		const double dt = C.Times[k + 1] - C.Times[k];
		const double s = dt > 0.0 ? (t - C.Times[k]) / dt : 1.0;
		const float* v0 = at(k, 1);
		const float* v1 = at(k + 1, 1);
		if (C.Kind == EKeyKind::Linear)
		{
			if (C.Part == EAnimatedPart::Rotation)
				slerp(v0, v1, s, out);
			else
				for (unsigned c = 0; c < N; ++c)
					out[c] = static_cast<float>((1.0 - s) * v0[c] + s * v1[c]);
			return;
		}
		const double s2 = s * s, s3 = s2 * s;
		const float* b0 = at(k, 2);
		const float* a1 = at(k + 1, 0);
		for (unsigned c = 0; c < N; ++c)
			out[c] = static_cast<float>((2 * s3 - 3 * s2 + 1) * v0[c] + (s3 - 2 * s2 + s) * dt * b0[c] +
										(-2 * s3 + 3 * s2) * v1[c] + (s3 - s2) * dt * a1[c]);
		if (C.Part == EAnimatedPart::Rotation)
			normalise4(out);
	}

	//! Spherical interpolation the short way, in double precision.
	static void slerp(const float* a, const float* b, double s, float* out)
	{
		double d = 0.0;
		for (int c = 0; c < 4; ++c)
			d += static_cast<double>(a[c]) * b[c];
		const double sign = d < 0.0 ? -1.0 : 1.0;
		d = std::min(1.0, d * sign);
		const double theta = std::acos(d);
		const double wa = theta < 1e-9 ? 1.0 - s : std::sin((1.0 - s) * theta) / std::sin(theta);
		const double wb = theta < 1e-9 ? s : std::sin(s * theta) / std::sin(theta);
		for (int c = 0; c < 4; ++c)
			out[c] = static_cast<float>(sign * wa * a[c] + wb * b[c]);
		normalise4(out);
	}
};

struct SClipTime
{
	int Start = 0;
	int End = 0;
	//! The source time the clip's start stands for: the file's time 0.
	double Origin = 0.0;

	//! The first whole millisecond of the timeline at or after a source time (seconds): the
	//! engine plays whole milliseconds, and there the source already shows a key it reached.
	int ms(double seconds) const
	{
		return Start + static_cast<int>(std::ceil((seconds - Origin - KeyTimeSlack) * 1000.0));
	}
	double seconds(int ms) const { return Origin + (ms - Start) / 1000.0; }
};

//! Largest difference over the whole milliseconds strictly between two keys of the engine's
//! track and the source's curve.
float resampleError(const SCurve& curve, const SClipTime& clip, int m0, const float* v0, int m1, const float* v1)
{
	const bool rotation = curve.C.Part == EAnimatedPart::Rotation;
	const int span = m1 - m0;
	const int probes = std::min(span - 1, 31);
	float worst = 0.0f;
	float want[4], got[4];
	for (int p = 1; p <= probes; ++p)
	{
		const int m = m0 + (span * p) / (probes + 1);
		curve.value(clip.seconds(m), want);
		between(v0, v1, static_cast<float>(m - m0) / span, curve.N, rotation, got);
		const float sign = rotation && dot4(want, got) < 0.0f ? -1.0f : 1.0f;
		for (unsigned c = 0; c < curve.N; ++c)
			worst = std::max(worst, std::fabs(sign * got[c] - want[c]));
	}
	return worst;
}

//! The engine's 32-bit floats hold values of this size no closer than a few of their steps.
float floatNoise(const float* a, const float* b, unsigned n)
{
	float size = 0.0f;
	for (unsigned c = 0; c < n; ++c)
		size = std::max(size, std::max(std::fabs(a[c]), std::fabs(b[c])));
	return 4.0f * std::numeric_limits<float>::epsilon() * size;
}

//! Where a span that the engine cannot follow is split: at the whole millisecond before a
//! source key within it, where the curve bends between two milliseconds, else in the middle.
int splitPoint(const SCurve& curve, const SClipTime& clip, int m0, int m1)
{
	const std::vector<double>& times = curve.C.Times;
	const auto key = std::upper_bound(times.begin(), times.end(), clip.seconds(m0) + KeyTimeSlack);
	if (key != times.end() && *key < clip.seconds(m1) - KeyTimeSlack)
	{
		const int before = clip.ms(*key) - 1;
		if (before > m0 && before < m1)
			return before;
	}
	return m0 + (m1 - m0) / 2;
}

//! Keys from m0 (already written) to m1 holding the source's values there, with keys between
//! wherever the engine's interpolation would stray from the source's curve.
void resample(const SCurve& curve, const SClipTime& clip, int m0, int m1, float tolerance, SKeys& out)
{
	float v0[4], v1[4];
	curve.value(clip.seconds(m0), v0);
	curve.value(clip.seconds(m1), v1);
	if (m1 - m0 > 1 && resampleError(curve, clip, m0, v0, m1, v1) > std::max(tolerance, floatNoise(v0, v1, curve.N)))
	{
		const int split = splitPoint(curve, clip, m0, m1);
		resample(curve, clip, m0, split, tolerance, out);
		resample(curve, clip, split, m1, tolerance, out);
		return;
	}
	out.add(m1, v1, curve.N);
}

//! The keys of components [first, first + n) of a source channel on the clip's timeline. The
//! engine keeps whole milliseconds: a key between two moves to the next, and the values
//! there are the source's curve at that time.
SKeys clipKeys(const SSourceChannel& c, unsigned first, unsigned n, const SClipTime& clip, bool expandSteps,
			   float tolerance)
{
	SKeys out;
	const SCurve curve{c, first, n};
	const std::size_t keys = c.Times.size();
	if (c.Kind == EKeyKind::Step)
	{
		for (std::size_t k = 0; k < keys; ++k)
		{
			out.add(clip.ms(c.Times[k]), curve.at(k, 1), n);
			// A held value in a linear track: the same value again a millisecond before the next key.
			if (expandSteps && k + 1 < keys && clip.ms(c.Times[k + 1]) - 1 > out.Times.back())
				out.add(clip.ms(c.Times[k + 1]) - 1, curve.at(k, 1), n);
		}
		return out;
	}
	// A first key between whole milliseconds: the millisecond before it still holds its value.
	int m0 = clip.ms(c.Times[0]);
	if (clip.seconds(m0) - c.Times[0] > KeyTimeSlack && m0 > clip.Start)
		--m0;
	float v[4];
	curve.value(clip.seconds(m0), v);
	out.add(m0, v, n);
	for (std::size_t k = 0; k < keys; ++k)
	{
		const int m1 = clip.ms(c.Times[k]);
		if (m1 > m0)
			resample(curve, clip, m0, m1, tolerance, out);
		m0 = std::max(m0, m1);
	}
	return out;
}

//! Rotations in the engine's convention, each key on the same side as the one before it.
void engineRotations(SKeys& keys)
{
	for (std::size_t k = 0; k < keys.Times.size(); ++k)
	{
		float* q = &keys.Values[4 * k];
		toEngineRotation(q);
		if (k && dot4(q - 4, q) < 0.0f)
			for (int c = 0; c < 4; ++c)
				q[c] = -q[c];
	}
}

unsigned channelOf(EAnimatedPart p)
{
	return p == EAnimatedPart::Translation ? PositionChannel : p == EAnimatedPart::Rotation ? RotationChannel : ScaleChannel;
}

//! The morph controllers ("morphN") of the meshes a node instances.
std::vector<unsigned> morphMeshes(const aiScene* scene, const std::string& node)
{
	std::vector<unsigned> meshes;
	if (const aiNode* n = findNode(scene->mRootNode, node))
		for (unsigned i = 0; i < n->mNumMeshes; ++i)
			if (scene->mMeshes[n->mMeshes[i]]->mNumAnimMeshes)
				meshes.push_back(n->mMeshes[i]);
	return meshes;
}

//! One source channel's parts as engine tracks: (track key, first component, count).
struct SPart
{
	std::string Target;
	unsigned Channel;
	unsigned Mesh;
	int MorphTarget;
	unsigned First;
	unsigned Count;
};

std::vector<SPart> partsOf(const aiScene* scene, const SSourceChannel& c)
{
	if (c.Part != EAnimatedPart::Weights)
		return {SPart{c.Node, channelOf(c.Part), 0, -1, 0, c.Components}};
	std::vector<SPart> parts;
	for (unsigned mesh : morphMeshes(scene, c.Node))
		for (unsigned k = 0; k < c.Components && k < scene->mMeshes[mesh]->mNumAnimMeshes; ++k)
			parts.push_back(SPart{"morph" + std::to_string(mesh), MorphWeightChannel, mesh, static_cast<int>(k), k, 1});
	return parts;
}

STrack& trackFor(std::vector<STrack>& tracks, const SPart& p)
{
	for (STrack& t : tracks)
		if (t.Target == p.Target && t.Channel == p.Channel && t.MorphTarget == p.MorphTarget)
			return t;
	tracks.push_back(STrack());
	STrack& t = tracks.back();
	t.Target = p.Target;
	t.Channel = p.Channel;
	t.Mesh = p.Mesh;
	t.MorphTarget = p.MorphTarget;
	t.Components = p.Count;
	return t;
}

double firstTime(const SSourceClip& clip)
{
	double t = clip.Channels[0].Times[0];
	for (const SSourceChannel& c : clip.Channels)
		t = std::min(t, c.Times.front());
	return t;
}

double lastTime(const SSourceClip& clip)
{
	double t = 0.0;
	for (const SSourceChannel& c : clip.Channels)
		t = std::max(t, c.Times.back());
	return t;
}

float toleranceOf(unsigned channel, float modelSize)
{
	// Positions move the model by their own error, rotations and scales by theirs times its size.
	return channel == PositionChannel ? CubicTolerance * modelSize : CubicTolerance;
}

//! Every clip's keys of every part, bracketed to the clip's range, one clip after another.
std::vector<STrack> buildTracks(const std::vector<SSourceClip>& clips, const std::vector<SClipTime>& times,
								const aiScene* scene, float modelSize)
{
	std::vector<STrack> tracks;
	for (const SSourceClip& clip : clips)
		for (const SSourceChannel& c : clip.Channels)
			for (const SPart& p : partsOf(scene, c))
				trackFor(tracks, p).Step &= c.Kind == EKeyKind::Step;
	for (STrack& t : tracks)
	{
		const std::vector<float> rest = restValue(scene, t);
		for (std::size_t a = 0; a < clips.size(); ++a)
		{
			SKeys keys;
			for (const SSourceChannel& c : clips[a].Channels)
				for (const SPart& p : partsOf(scene, c))
					if (p.Target == t.Target && p.Channel == t.Channel && p.MorphTarget == t.MorphTarget)
						keys = clipKeys(c, p.First, p.Count, times[a], !t.Step, toleranceOf(t.Channel, modelSize));
			if (keys.Times.empty())
				keys.add(times[a].Start, rest.data(), t.Components);
			else if (t.Channel == RotationChannel)
				engineRotations(keys);
			const unsigned n = t.Components;
			if (keys.Times.front() > times[a].Start)
			{
				keys.Times.insert(keys.Times.begin(), times[a].Start);
				keys.Values.insert(keys.Values.begin(), keys.Values.begin(), keys.Values.begin() + n);
			}
			if (keys.Times.back() < times[a].End)
			{
				const std::vector<float> last(keys.Values.end() - n, keys.Values.end());
				keys.add(times[a].End, last.data(), n);
			}
			t.Times.insert(t.Times.end(), keys.Times.begin(), keys.Times.end());
			t.Values.insert(t.Values.end(), keys.Values.begin(), keys.Values.end());
		}
	}
	return tracks;
}

TiXmlElement dataVector(const char* type, unsigned count, const std::string& values)
{
	TiXmlElement v("SDataVector");
	v.SetAttribute("count", static_cast<int>(count));
	v.InsertEndChild(holding("values", blob(type, values)));
	return v;
}

std::string trackId(const STrack& t)
{
	if (t.Channel == MorphWeightChannel)
		return t.Target + "-weight" + std::to_string(t.MorphTarget);
	return t.Target + (t.Channel == PositionChannel ? "-translation" : t.Channel == RotationChannel ? "-rotation" : "-scale");
}

} // namespace

std::vector<SSourceClip> assimpClips(const aiScene* scene)
{
	std::vector<SSourceClip> clips;
	for (unsigned a = 0; a < scene->mNumAnimations; ++a)
	{
		const aiAnimation* anim = scene->mAnimations[a];
		const double perSecond = anim->mTicksPerSecond > 0.0 ? anim->mTicksPerSecond : 25.0;
		SSourceClip clip;
		clip.Name = anim->mName.length ? anim->mName.C_Str() : "clip" + std::to_string(a);
		for (unsigned c = 0; c < anim->mNumChannels; ++c)
		{
			const aiNodeAnim* ch = anim->mChannels[c];
			auto add = [&](EAnimatedPart part, unsigned count, auto keys, unsigned components, auto values) {
				if (!count)
					return;
				SSourceChannel s;
				s.Node = ch->mNodeName.C_Str();
				s.Part = part;
				s.Components = components;
				for (unsigned k = 0; k < count; ++k)
				{
					s.Times.push_back(keys[k].mTime / perSecond);
					values(keys[k].mValue, s.Values);
				}
				clip.Channels.push_back(std::move(s));
			};
			auto vector = [](const aiVector3D& v, std::vector<float>& to) { to.insert(to.end(), {v.x, v.y, v.z}); };
			add(EAnimatedPart::Translation, ch->mNumPositionKeys, ch->mPositionKeys, 3, vector);
			add(EAnimatedPart::Rotation, ch->mNumRotationKeys, ch->mRotationKeys, 4,
				[](const aiQuaternion& q, std::vector<float>& to) { to.insert(to.end(), {q.x, q.y, q.z, q.w}); });
			add(EAnimatedPart::Scale, ch->mNumScalingKeys, ch->mScalingKeys, 3, vector);
		}
		if (!clip.Channels.empty())
			clips.push_back(std::move(clip));
	}
	return clips;
}

void writeAnimations(const std::vector<SSourceClip>& clips, const aiScene* scene, float modelSize, TiXmlElement& root)
{
	std::vector<SClipTime> times;
	TiXmlElement clipList("clips");
	for (const SSourceClip& clip : clips)
	{
		SClipTime t;
		// A clip starts a millisecond after the previous one ends, so that no two share a key time.
		t.Start = times.empty() ? 0 : times.back().End + 1;
		// Times before the file's 0 (glTF has none) move the clip's start back to the first of them.
		t.Origin = std::min(0.0, firstTime(clip));
		t.End = t.ms(lastTime(clip));
		times.push_back(t);
		TiXmlElement e("SAnimationClip");
		e.SetAttribute("id", clip.Name.c_str());
		e.SetAttribute("start", t.Start);
		e.SetAttribute("end", t.End);
		clipList.InsertEndChild(e);
	}
	const std::vector<STrack> tracks = buildTracks(clips, times, scene, modelSize);
	if (tracks.empty())
		return;
	TiXmlElement animations("animations");
	TiXmlElement vectors("vectors");
	int vector = 0;
	for (const STrack& t : tracks)
	{
		std::string list;
		for (std::size_t k = 0; k < t.Times.size(); ++k)
			list += (k ? " " : "") + std::to_string(t.Times[k]);
		vectors.InsertEndChild(dataVector("s32", static_cast<unsigned>(t.Times.size()), list));
		vectors.InsertEndChild(dataVector("f32", static_cast<unsigned>(t.Values.size()),
			numbers(t.Values.data(), static_cast<unsigned>(t.Values.size()))));
		TiXmlElement sampler("SAnimationSampler");
		sampler.SetAttribute("interpolation", t.Step ? StepCode : LinearCode);
		sampler.SetAttribute("timeEncoding", 4);
		sampler.SetAttribute("keyTimes", vector);
		sampler.SetAttribute("valueKind", 6);
		sampler.SetAttribute("componentCount", static_cast<int>(t.Components));
		sampler.SetAttribute("keyValues", vector + 1);
		vector += 2;
		TiXmlElement channel("SChannel");
		channel.SetAttribute("target", t.Target.c_str());
		channel.SetAttribute("kind", static_cast<int>(t.Channel));
		if (t.Channel == MorphWeightChannel)
			channel.SetAttribute("subTargetValue", t.MorphTarget);
		TiXmlElement animation("SAnimation");
		animation.SetAttribute("id", trackId(t).c_str());
		animation.InsertEndChild(holding("samplers", sampler));
		animation.InsertEndChild(holding("channels", channel));
		animations.InsertEndChild(animation);
	}
	const int end = times.back().End;
	TiXmlElement segment("SAnimationSegment");
	segment.SetAttribute("start", 0);
	segment.SetAttribute("end", end);
	segment.SetAttribute("dataCount", 1);
	segment.InsertEndChild(holding("data", holding("SAnimationData", vectors)));
	// The whole range is what animators without clips play.
	root.SetAttribute("animationStart", 0);
	root.SetAttribute("animationEnd", end);
	root.InsertEndChild(animations);
	root.InsertEndChild(holding("segments", holding("SSegmentList", holding("segments", segment))));
	root.InsertEndChild(clipList);
}

} // namespace kvmodel
