/*
 * Checks the records of a resource image against its bounds. run() starts at the root record named
 * in the header, visits its tables and follows their references, testing counts, texts and indices
 * on the way. The helpers array(), text(), bytes() and bufferData() report to fail(), and the
 * loops test Fault, so one bad record ends the walk. Records and texts must lie outside the
 * removable chunks; bulk data goes through bufferData(), which allows it there. Depth and
 * SeenNodes carry state through the node recursion. The result is true only when no fault was
 * recorded.
 */
#include "collada/resource/CResValidator.h"

#include <cstring>

#include "collada/resource/resFile.h"
#include "core/os.h"

namespace pelune
{
namespace collada
{

namespace
{

//! Byte sizes of the vertex value types 0 to 6 (byte ... float).
const u32 ValueTypeSizes[] = {1, 1, 2, 2, 4, 4, 4};
//! Parameter block sizes of gravity, wind and deflector forces.
const u32 ForceBlockSizes[] = {12, 24, 28};

} // namespace

// The first fault wins. Later helper calls see it and return early, so run() logs the record where
// the check first went wrong.
void CResValidator::fail(const char* what)
{
	if (!Fault)
		Fault = what;
}

// Returns the checked elements, or null when there is nothing to read. A null reference passes
// with count 0 and fails with count 3; a negative count fails in either case. A record found in a
// removable chunk sets the fault yet still yields its pointer, which is why callers test Fault
// besides the pointer.
template <class T>
const T* CResValidator::array(core::ROffset<T> r, s32 count, const char* what)
{
	if (Fault)
		return nullptr;
	if (count < 0)
	{
		fail(what);
		return nullptr;
	}
	if (r.isNull())
	{
		if (count != 0)
			fail(what);
		return nullptr;
	}
	const T* p = File.getArray(r, static_cast<u32>(count));
	if (!p)
		fail(what);
	else
		outsideChunks(r.Value, what);
	return p;
}

void CResValidator::outsideChunks(u32 reference, const char* what)
{
	// Chunks go once their buffers are on the GPU: only vertex, index and influence data
	// may live there, nothing that is read or kept after loading.
	if (File.isInChunk(reference))
	{
		fail(what);
		ChunkFault = true;
	}
}

void CResValidator::text(res::String s, const char* what)
{
	if (Fault || s.isNull())
		return;
	if (!File.getText(s))
		fail(what);
	else
		outsideChunks(s.Value, what);
}

// For data that must outlast the chunks: the range check of bufferData(), then the chunk rule.
// Callers that have no size at hand pass 0, so a null reference passes and another must still
// satisfy File.getArray().
void CResValidator::bytes(core::ROffset<u8> r, u32 count, const char* what)
{
	bufferData(r, count, what);
	if (!Fault && !r.isNull())
		outsideChunks(r.Value, what);
}

// For vertex, index and influence data, which may lie in a removable chunk, so outsideChunks() is
// not called. Null is accepted only with count 0.
void CResValidator::bufferData(core::ROffset<u8> r, u32 count, const char* what)
{
	if (Fault || (r.isNull() && count == 0))
		return;
	if (r.isNull() || !File.getArray(r, count))
		fail(what);
}

bool CResValidator::run()
{
	core::ROffset<SCollada> root = {File.getHeaderWord(res::EHF_ROOT)};
	// Root is set first because samplers and morph targets are tested against its image and
	// geometry counts.
	Root = File.get(root);
	if (!Root)
		fail("root record outside the image");
	if (!Fault)
	{
		const SCollada& r = *Root;
		text(r.Version, "version text");
		optional(r.DefaultClip, "default clip");
		events();
		if (const res::vector<SAnimationSegment>* segments = optional(r.Segments, "segments"))
			if (const SAnimationSegment* s = vec(*segments, "segments"))
				for (s32 i = 0; i < segments->Count; ++i)
					optional(s[i].Data, "segment data");
		if (const SAnimationClip* clips = vec(r.Clips, "clips"))
			for (s32 i = 0; i < r.Clips.Count; ++i)
				text(clips[i].Id, "clip id");
		if (const SCamera* cameras = vec(r.Cameras, "cameras"))
			for (s32 i = 0; i < r.Cameras.Count; ++i)
			{
				text(cameras[i].Id, "camera id");
				text(cameras[i].Target, "camera target");
			}
		if (const SLight* lights = vec(r.Lights, "lights"))
			for (s32 i = 0; i < r.Lights.Count; ++i)
			{
				text(lights[i].Id, "light id");
				optional(lights[i].Params, "light parameters");
			}
		if (const SImage* images = vec(r.Images, "images"))
			for (s32 i = 0; i < r.Images.Count && !Fault; ++i)
			{
				text(images[i].Id, "image id");
				text(images[i].File, "image path");
				const char* path = File.getText(images[i].File);
				// The length is taken only from a path that getText() accepted. The longest that
				// passes has MaxImagePath - 1 characters, one less than the limit, so its
				// terminator still fits within MaxImagePath.
				if (path && std::strlen(path) >= MaxImagePath)
					fail("image path too long");
			}
		animations();
		effects();
		materials();
		if (const SGeometry* geometries = vec(r.Geometries, "geometries"))
			for (s32 i = 0; i < r.Geometries.Count && !Fault; ++i)
				geometry(geometries[i]);
		controllers();
		emitters();
		if (const SForce* forces = vec(r.Forces, "forces"))
			for (s32 i = 0; i < r.Forces.Count && !Fault; ++i)
			{
				text(forces[i].Id, "force id");
				// Kind indexes ForceBlockSizes, so the limit of 3 must match the length of that
				// table; kind 1 asks for 24 bytes.
				if (!forces[i].Params.isNull() && forces[i].Kind < 3)
					bytes(core::ROffset<u8>{forces[i].Params.Value}, ForceBlockSizes[forces[i].Kind], "force parameters");
			}
		if (const SCoronas* coronas = vec(r.Coronas, "coronas"))
			for (s32 i = 0; i < r.Coronas.Count; ++i)
			{
				text(coronas[i].Id, "coronas id");
				text(coronas[i].Name, "coronas name");
			}
		visualScenes();
		instances(r.Scene);
	}
	if (Fault)
		os::Printer::log(ChunkFault ? "Resource image refused: a record in a removable chunk"
									: "Resource image refused: bad record",
						 Fault, ELL_ERROR);
	return !Fault;
}

void CResValidator::animations()
{
	const SAnimation* a = vec(Root->Animations, "animations");
	for (s32 i = 0; a && i < Root->Animations.Count && !Fault; ++i)
	{
		text(a[i].Id, "animation id");
		// Without samplers an animation has nothing to evaluate and gets no track.
		if (!a[i].Samplers.isNull())
			array(a[i].Samplers, a[i].ChannelCount, "animation samplers");
		optional(a[i].DefaultValue, "animation default value");
		if (const SOffsetScale* os = optional(a[i].OffsetScale, "animation offsets and scales"))
		{
			outsideChunks(os->Scales.Value, "animation scales");
			outsideChunks(os->Offsets.Value, "animation offsets");
		}
		const SChannel* c = array(a[i].Channels, a[i].ChannelCount, "animation channels");
		for (s32 k = 0; c && k < a[i].ChannelCount; ++k)
		{
			text(c[k].Target, "channel target");
			// SubTarget is taken for a text offset in this kind alone; in others the word is not
			// followed.
			if (c[k].Kind == 86)
				text(res::String{c[k].SubTarget}, "channel parameter");
		}
	}
}

void CResValidator::events()
{
	const SEvents* e = optional(Root->Events, "events");
	if (!e)
		return;
	outsideChunks(e->Keys.Value, "event keys");
	// array() takes a signed count: 0x80000000 would turn negative in the cast, so counts above
	// 0x7FFFFFFF are refused first. The name counts below follow the same rule.
	if (e->NameListCount > 0x7FFFFFFFu)
	{
		fail("event name lists");
		return;
	}
	const SEventNames* lists = array(e->NameLists, static_cast<s32>(e->NameListCount), "event name lists");
	for (u32 i = 0; lists && i < e->NameListCount && !Fault; ++i)
	{
		if (lists[i].Count > 0x7FFFFFFFu)
		{
			fail("event names");
			return;
		}
		const res::String* names = array(lists[i].Names, static_cast<s32>(lists[i].Count), "event names");
		for (u32 k = 0; names && k < lists[i].Count; ++k)
			text(names[k], "event name");
	}
}

// The value leads to count offsets, each to an s32 word. Only the first word is tested as an image
// index, since CResFileManager::resolveSampler() follows only the first: with 4 images -1 to 3
// pass, and -1 means no image. A null value is no fault; otherwise the count must lie in 1 to
// 0xFFFF.
void CResValidator::sampler(core::ROffset<u8> value, u32 count, const char* what)
{
	if (Fault || value.isNull())
		return;
	if (count == 0 || count > 0xFFFFu)
	{
		fail(what);
		return;
	}
	const core::ROffset<s32>* slots = File.getArray(core::ROffset<core::ROffset<s32> >{value.Value}, count);
	if (!slots)
	{
		fail(what);
		return;
	}
	for (u32 i = 0; i < count && !Fault; ++i)
	{
		const s32* slot = optional(slots[i], what);
		if (i == 0 && slot && (*slot < -1 || *slot >= Root->Images.Count))
			fail("sampler image index outside the images");
	}
}

void CResValidator::profile(const SEffectProfile& p, u32 kind)
{
	const SNewParam* params = array(p.Params, p.ParamCount, "effect parameters");
	for (s32 i = 0; params && i < p.ParamCount && !Fault; ++i)
	{
		text(params[i].Name, "effect parameter name");
		const u32* size = optional(params[i].ArraySize, "effect parameter array size");
		if (params[i].isSampler())
			sampler(params[i].Default, size ? *size : 1, "effect sampler default");
	}
	const STechnique* t = array(p.Techniques, p.TechniqueCount, "techniques");
	for (s32 i = 0; t && i < p.TechniqueCount && !Fault; ++i)
	{
		text(t[i].Name, "technique name");
		// The profile kind decides which record type the passes are read as, and so which of their
		// references are followed.
		if (kind == EEP_GLES2)
		{
			const SPassGLES* pass = array(core::ROffset<SPassGLES>{t[i].Passes.Value}, t[i].PassCount, "passes");
			for (s32 k = 0; pass && k < t[i].PassCount && !Fault; ++k)
			{
				text(pass[k].VertexShader, "vertex shader name");
				text(pass[k].VertexDefinitions, "vertex definitions");
				text(pass[k].FragmentShader, "fragment shader name");
				text(pass[k].FragmentDefinitions, "fragment definitions");
				const SBindingGLES* b = array(pass[k].Bindings, pass[k].BindingCount, "bindings");
				for (s32 j = 0; b && j < pass[k].BindingCount && !Fault; ++j)
				{
					text(b[j].Symbol, "binding symbol");
					// Target has two meanings: a text offset for a global binding, otherwise an
					// index into p.Params. With 5 parameters 0 to 4 pass. The cast cannot wrap,
					// because array() refused a negative ParamCount above and the fault ended the
					// loops.
					if (b[j].Global)
						text(res::String{b[j].Target}, "global binding name");
					else if (b[j].Target >= static_cast<u32>(p.ParamCount))
						fail("binding index outside the effect parameters");
				}
			}
		}
		else if (kind == EEP_NULL)
		{
			const SPassNull* pass = array(core::ROffset<SPassNull>{t[i].Passes.Value}, t[i].PassCount, "passes");
			for (s32 k = 0; pass && k < t[i].PassCount && !Fault; ++k)
			{
				const SBindingNull* b = array(pass[k].Bindings, pass[k].BindingCount, "bindings");
				for (s32 j = 0; b && j < pass[k].BindingCount && !Fault; ++j)
				{
					if (b[j].Global)
						text(res::String{b[j].Target}, "global binding name");
					else if (b[j].Target >= static_cast<u32>(p.ParamCount))
						fail("binding index outside the effect parameters");
				}
			}
		}
		else
			bytes(t[i].Passes, 0, "passes");
	}
}

void CResValidator::effects()
{
	const SEffect* e = vec(Root->Effects, "effects");
	for (s32 i = 0; e && i < Root->Effects.Count && !Fault; ++i)
	{
		text(e[i].Id, "effect id");
		for (u32 k = 0; k < EEP_COUNT; ++k)
			profile(e[i].getProfile(k), k);
	}
}

void CResValidator::materials()
{
	const SMaterial* m = vec(Root->Materials, "materials");
	for (s32 i = 0; m && i < Root->Materials.Count && !Fault; ++i)
	{
		text(m[i].Id, "material id");
		text(m[i].EffectFile, "effect file name");
		text(m[i].EffectUrl, "effect url");
		// -1 stands for an effect that is not in this file's table. An index past the table is
		// left to CResFileManager::resolveMaterials(), which skips it.
		if (m[i].Effect < -1)
			fail("material effect index below -1");
		const SParam* p = vec(m[i].Parameters, "material parameters");
		for (s32 k = 0; p && k < m[i].Parameters.Count && !Fault; ++k)
		{
			text(p[k].Name, "parameter name");
			text(p[k].TargetReference, "parameter target");
			const u32* count = optional(p[k].ElementCount, "parameter element count");
			// A sampler value is a chain of offsets ending at an image index and is followed; for
			// other values only the reference is tested.
			if (p[k].isSampler())
				sampler(p[k].Value, count ? *count : 1, "material sampler");
			else
				bytes(p[k].Value, 0, "parameter value");
		}
	}
}

void CResValidator::mesh(const SMesh& m)
{
	// The highest stream index used by the buffers gives the attribute count: indices 0, 2 and 1
	// give 3. Starting at -1 lets negative entries count for nothing, and a mesh without buffers
	// needs 0 attributes.
	s32 streams = -1;
	const SMeshBuffer* b = array(m.Buffers, m.BufferCount, "mesh buffers");
	for (s32 i = 0; b && i < m.BufferCount; ++i)
		for (u32 k = 0; k < ESI_COUNT; ++k)
			if (b[i].StreamIndex[k] > streams)
				streams = b[i].StreamIndex[k];
	const s32 attributes = streams + 1;
	u32 vertices = 0;
	// Streams and StreamCount change meaning with this flag: one record and a vertex count, or a
	// table of streams and its length.
	if (m.SingleStream)
	{
		const SSingleStream* s = array(core::ROffset<SSingleStream>{m.Streams.Value}, 1, "single stream");
		if (!s || Fault)
			return;
		array(s->Offsets, attributes, "stream offsets");
		array(s->ValueTypes, attributes, "stream value types");
		array(s->ComponentCounts, attributes, "stream component counts");
		if (!s->Quantisation.isNull())
			if (const core::ROffset<SQuantisation>* q = array(s->Quantisation, attributes, "quantisation"))
				for (s32 i = 0; i < attributes; ++i)
					optional(q[i], "quantisation record");
		vertices = static_cast<u32>(m.StreamCount);
		// Dividing first keeps vertices * Stride within 32 bits; with stride 32 the limit is
		// 134217727 vertices. A stride of 0 is tested beforehand, as it cannot divide.
		if (m.StreamCount < 0 || (s->Stride && vertices > 0xFFFFFFFFu / s->Stride))
			fail("vertex data size");
		else
			bufferData(s->Data, vertices * s->Stride, "vertex data");
	}
	else
	{
		const SStreamEntry* s = array(core::ROffset<SStreamEntry>{m.Streams.Value}, m.StreamCount, "streams");
		if (m.StreamCount < attributes)
			fail("stream index outside the streams");
		for (s32 i = 0; s && i < m.StreamCount && !Fault; ++i)
		{
			// An unknown type yields size 0, caught before the division by size. Type 2 takes 2
			// bytes, so 10 values need 20 bytes.
			const u32 size = s[i].ValueType < 7 ? ValueTypeSizes[s[i].ValueType] : 0;
			if (!size || s[i].ValueCount > 0xFFFFFFFFu / size)
				fail("stream value type or count");
			else
				bufferData(s[i].Values, s[i].ValueCount * size, "stream values");
		}
	}
	for (s32 i = 0; b && i < m.BufferCount && !Fault; ++i)
	{
		// A range of one vertex passes, with FirstVertex equal to LastVertex. The index limit is
		// reckoned for 4-byte indices, 1073741823 of them, so that their byte count fits in 32
		// bits.
		if (b[i].PrimitiveType > 4 || b[i].FirstVertex > b[i].LastVertex)
			fail("mesh buffer primitive type or vertex range");
		else if (b[i].IndexCount > 0xFFFFFFFFu / 4)
			fail("index count");
		else
			bufferData(b[i].Indices, b[i].IndexCount * b[i].getIndexSize(), "index data");
	}
}

void CResValidator::geometry(const SGeometry& g)
{
	text(g.Id, "geometry id");
	if (const SMesh* m = optional(g.Mesh, "mesh"))
		mesh(*m);
}

// Kind decides whether Data is read as a skin or a morph; a controller of another kind has only
// its id checked.
void CResValidator::controllers()
{
	const SController* c = vec(Root->Controllers, "controllers");
	for (s32 i = 0; c && i < Root->Controllers.Count && !Fault; ++i)
	{
		text(c[i].Id, "controller id");
		if (c[i].Kind == ECK_SKIN)
		{
			const SSkin* s = array(core::ROffset<SSkin>{c[i].Data.Value}, 1, "skin");
			if (!s)
				continue;
			// Keeps 16 * MatrixCount and 6 * JointBoxCount within a signed count; 30 matrices ask
			// for 480 elements.
			if (s->MatrixCount > 0x7FFFFFFFu / 16 || s->JointBoxCount > 0x7FFFFFFFu / 6 || s->WeightsPerVertex > 4)
			{
				fail("skin counts");
				continue;
			}
			array(s->InverseBindMatrices, static_cast<s32>(16 * s->MatrixCount), "inverse bind matrices");
			array(s->JointBoxes, static_cast<s32>(6 * s->JointBoxCount), "joint boxes");
			text(s->Source, "skin source");
			bufferData(s->Influences, s->Influences.isNull() ? 0 : 1, "influences");
			const res::String* joints = array(s->Joints, s->JointCount, "joints");
			for (s32 k = 0; joints && k < s->JointCount; ++k)
				text(joints[k], "joint name");
		}
		else if (c[i].Kind == ECK_MORPH)
		{
			const SMorph* m = array(core::ROffset<SMorph>{c[i].Data.Value}, 1, "morph");
			if (!m)
				continue;
			text(m->Source, "morph source");
			array(m->Weights, m->TargetCount, "morph weights");
			const s32* targets = array(m->Targets, m->TargetCount, "morph targets");
			// CResFileManager::resolveMorphs() uses these values directly as indices: with 3
			// geometries 0 to 2 pass.
			for (s32 k = 0; targets && k < m->TargetCount; ++k)
				if (targets[k] < 0 || targets[k] >= Root->Geometries.Count)
					fail("morph target outside the geometries");
		}
	}
}

void CResValidator::emitters()
{
	const SEmitter* e = vec(Root->Emitters, "emitters");
	for (s32 i = 0; e && i < Root->Emitters.Count && !Fault; ++i)
	{
		text(e[i].Id, "emitter id");
		const SEmitterShape* shape = optional(e[i].Shape, "emitter shape");
		if (shape && e[i].ShapeMode == 2)
			text(res::String{shape->Word}, "emitter node url");
	}
	const SPNPSEmitter* p = vec(Root->PNPSEmitters, "PNPS emitters");
	for (s32 i = 0; p && i < Root->PNPSEmitters.Count && !Fault; ++i)
	{
		text(p[i].Id, "PNPS emitter id");
		bytes(p[i].Orientation, p[i].Orientation.isNull() ? 0 : 1, "PNPS orientation");
	}
}

void CResValidator::visualScenes()
{
	const SVisualScene* v = vec(Root->VisualScenes, "visual scenes");
	for (s32 i = 0; v && i < Root->VisualScenes.Count && !Fault; ++i)
	{
		text(v[i].Id, "visual scene id");
		text(v[i].Name, "visual scene name");
		nodes(v[i].Nodes, v[i].NodeCount);
	}
}

// Recurses together with node(), which hands each node's children back. An empty array returns
// before the depth test, so leaves on the deepest allowed level pass. Depth is raised only after
// the early returns, which keeps it balanced with the decrement at the end.
void CResValidator::nodes(core::ROffset<SNode> r, s32 count)
{
	const SNode* n = array(r, count, "nodes");
	if (!n || count == 0)
		return;
	if (Depth >= MaxNodeDepth)
	{
		fail("node tree too deep");
		return;
	}
	// Every node record belongs to one place in the tree: a record reached again, through a
	// cycle or through arrays that share records, would be built again at every level.
	for (s32 i = 0; i < count; ++i)
		if (!SeenNodes.insert(r.Value + static_cast<u32>(i) * static_cast<u32>(sizeof(SNode))).second)
		{
			fail("node record reached twice");
			return;
		}
	// By now the whole array is in SeenNodes, so a child reference to a sibling is caught as well
	// as one to an ancestor. The keys are image offsets: element i of an array at r is r + i *
	// sizeof(SNode).
	++Depth;
	for (s32 i = 0; i < count && !Fault; ++i)
		node(n[i]);
	--Depth;
}

void CResValidator::node(const SNode& n)
{
	text(n.Id, "node id");
	text(n.Name, "node name");
	text(n.ScopeId, "node scope id");
	if (const SUserProperties* u = optional(n.UserProperties, "user properties"))
		text(u->Text, "user property text");
	optional(n.Billboard, "billboard");
	instances(n.Instances);
	nodes(n.Children.Data, n.Children.Count);
}

void CResValidator::instances(const res::vector<SInstanceEntry>& v)
{
	const SInstanceEntry* e = vec(v, "instances");
	for (s32 i = 0; e && i < v.Count && !Fault; ++i)
		instance(e[i]);
}

// Shared by the geometry, emitter and module controller records, which must offer File, Url and
// MaterialBindings under the same names.
template <class T>
void CResValidator::geometryInstance(const T& g)
{
	text(g.File, "instance file");
	text(g.Url, "instance url");
	const SInstanceMaterial* m = vec(g.MaterialBindings, "material bindings");
	for (s32 i = 0; m && i < g.MaterialBindings.Count && !Fault; ++i)
	{
		text(m[i].File, "material file");
		text(m[i].Url, "material url");
		for (u32 k = 0; k < 4; ++k)
		{
			const SVertexInputList* l = vec(m[i].Inputs[k], "vertex inputs");
			for (s32 j = 0; l && j < m[i].Inputs[k].Count && !Fault; ++j)
			{
				text(l[j].Technique, "vertex input technique");
				const SPassAttributes* p = array(l[j].Passes, l[j].PassCount, "vertex input passes");
				for (s32 q = 0; p && q < l[j].PassCount; ++q)
					bytes(p[q].Table, p[q].AttributeCount, "vertex attribute table");
			}
		}
	}
}

void CResValidator::instance(const SInstanceEntry& e)
{
	const core::ROffset<u8> r = e.Instance;
	// The offset itself is untyped; Kind alone tells which record to check. Controllers and
	// coronas share the geometry record.
	switch (e.Kind)
	{
	case EIK_CAMERA:
	case EIK_LIGHT:
	case EIK_VISUAL_SCENE:
	case EIK_FORCE:
		if (const SInstanceUrl* u = array(core::ROffset<SInstanceUrl>{r.Value}, 1, "instance"))
		{
			text(u->File, "instance file");
			text(u->Url, "instance url");
		}
		break;
	case EIK_GEOMETRY:
	case EIK_CONTROLLER:
	case EIK_CORONAS:
		if (const SInstanceGeometry* g = array(core::ROffset<SInstanceGeometry>{r.Value}, 1, "instance"))
			geometryInstance(*g);
		break;
	case EIK_EMITTER:
	case EIK_PNPS_EMITTER:
		if (const SInstanceEmitter* em = array(core::ROffset<SInstanceEmitter>{r.Value}, 1, "instance"))
		{
			geometryInstance(*em);
			const res::String* p = vec(em->Parameters, "emitter parameters");
			for (s32 i = 0; p && i < em->Parameters.Count; ++i)
				text(p[i], "emitter parameter");
		}
		break;
	case EIK_MODULAR_SKIN:
		if (const SInstanceModularSkin* s = array(core::ROffset<SInstanceModularSkin>{r.Value}, 1, "instance"))
		{
			// CategoryCount is unsigned and gets the same limit as the event counts before its
			// cast.
			if (s->CategoryCount > 0x7FFFFFFFu)
			{
				fail("module categories");
				break;
			}
			const SModuleCategory* c = array(s->Categories, static_cast<s32>(s->CategoryCount), "module categories");
			for (u32 i = 0; c && i < s->CategoryCount && !Fault; ++i)
			{
				text(c[i].Name, "category name");
				text(c[i].Selected, "selected module");
				const SModule* m = array(c[i].Modules, c[i].ModuleCount, "modules");
				for (s32 k = 0; m && k < c[i].ModuleCount && !Fault; ++k)
					if (const SInstanceController* ic = optional(m[k].Controller, "module controller"))
						geometryInstance(*ic);
			}
		}
		break;
	// An entry of another kind passes without its record being followed.
	default:
		break;
	}
}

} // namespace collada
} // namespace pelune
