/*
 * Reads the animations of a glTF or GLB file into source clips, with keys as plain floats. The
 * file is first loaded whole, its JSON parsed and its buffers gathered in the order of the JSON
 * array, since buffer views refer to them by index. Then each channel is resolved through its
 * sampler to two accessors, the key times and the values, and their sizes are checked against each
 * other. Helpers return false with a message, and the first failure ends the reading.
 */
#include "GltfAnimations.h"

#include <algorithm>
#include <cstring>

#include "Bytes.h"
#include "Json.h"
#include "core/ByteReader.h"

namespace kvmodel
{

namespace
{

using pelune::core::ByteReader;

// These are the ASCII tags "glTF", "JSON" and "BIN" with a zero byte, read as little-endian words.
const uint32_t GlbMagic = 0x46546C67;
const uint32_t GlbJsonChunk = 0x4E4F534A;
const uint32_t GlbBinaryChunk = 0x004E4942;

struct SFile
{
	CJson Root;
	std::vector<std::vector<uint8_t> > Buffers;
};

int base64Digit(char c)
{
	if (c >= 'A' && c <= 'Z')
		return c - 'A';
	if (c >= 'a' && c <= 'z')
		return c - 'a' + 26;
	if (c >= '0' && c <= '9')
		return c - '0' + 52;
	return c == '+' ? 62 : c == '/' ? 63 : -1;
}

// Collects six bits per digit and puts out a byte as soon as eight are there. For "TW==" the
// digits 19 and 22 make 1238 with 12 bits, which gives the byte 1238 >> 4 = 77; the four bits left
// over are dropped. Old bits shifted out at the top do no harm, as bits is unsigned.
bool base64(const std::string& text, std::size_t from, std::vector<uint8_t>& out)
{
	unsigned bits = 0;
	int count = 0;
	for (std::size_t i = from; i < text.size() && text[i] != '='; ++i)
	{
		const int d = base64Digit(text[i]);
		if (d < 0)
			return false;
		bits = (bits << 6) | static_cast<unsigned>(d);
		count += 6;
		if (count >= 8)
		{
			count -= 8;
			out.push_back(static_cast<uint8_t>(bits >> count));
		}
	}
	return true;
}

std::string folderOf(const std::string& path)
{
	// The slash is kept so that a buffer's name can be appended directly; a path without one gives
	// an empty folder.
	const std::size_t slash = path.rfind('/');
	return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

//! A buffer file beside the model: no absolute path, no ".." component.
bool confined(const std::string& uri)
{
	// The colon rules out URI schemes as well as drive letters.
	if (uri.empty() || uri[0] == '/' || uri.find(':') != std::string::npos)
		return false;
	std::size_t at = 0;
	while (at <= uri.size())
	{
		// Each component is compared whole, so "a/../b" is refused while "a..b" passes. At the
		// last component find() gives npos, which min() turns into the end of the text.
		const std::size_t end = std::min(uri.find('/', at), uri.size());
		if (uri.compare(at, end - at, "..") == 0 && end - at == 2)
			return false;
		at = end + 1;
	}
	return true;
}

bool loadBuffers(const std::string& path, const std::vector<uint8_t>* glbBinary, SFile& f, std::string& error)
{
	const CJson& buffers = f.Root["buffers"];
	for (std::size_t i = 0; i < buffers.size(); ++i)
	{
		const CJson& b = buffers[i];
		const std::string& uri = b["uri"].text();
		std::vector<uint8_t> bytes;
		// A buffer without a URI stands for the binary chunk of a GLB, which a plain glTF file
		// can't supply.
		if (uri.empty())
		{
			if (!glbBinary)
				return (error = "buffer " + std::to_string(i) + " has no data"), false;
			bytes = *glbBinary;
		}
		else if (uri.compare(0, 5, "data:") == 0)
		{
			// Despite its name this is where ";base64," begins; the data starts 8 characters
			// later.
			const std::size_t comma = uri.find(";base64,");
			if (comma == std::string::npos || !base64(uri, comma + 8, bytes))
				return (error = "buffer " + std::to_string(i) + ": bad data URI"), false;
		}
		else if (!confined(uri))
			return (error = "buffer " + std::to_string(i) + ": \"" + uri + "\" lies outside the model's folder"), false;
		else if (!readFile(folderOf(path) + uri, bytes))
			return (error = "cannot read buffer \"" + uri + "\""), false;
		const int length = b["byteLength"].integer();
		if (length < 0 || static_cast<std::size_t>(length) > bytes.size())
			return (error = "buffer " + std::to_string(i) + " is shorter than its byteLength"), false;
		// The source may be longer than declared, for instance through the padding of a GLB chunk.
		// Cutting it makes later range checks work against the declared length.
		bytes.resize(static_cast<std::size_t>(length));
		f.Buffers.push_back(std::move(bytes));
	}
	return true;
}

bool loadFile(const std::string& path, SFile& f, std::string& error)
{
	std::vector<uint8_t> bytes;
	if (!readFile(path, bytes))
		return (error = "cannot read " + path), false;
	ByteReader r(bytes.data(), bytes.size());
	uint32_t magic = 0;
	// A file too short for the magic, or with another one, is parsed as JSON text.
	if (!r.readU32(magic) || magic != GlbMagic)
		return CJson::parse(std::string(bytes.begin(), bytes.end()), f.Root, error) &&
			   loadBuffers(path, nullptr, f, error);
	uint32_t version = 0, length = 0, size = 0, type = 0;
	if (!r.readU32(version) || !r.readU32(length) || version != 2)
		return (error = "GLB: not version 2"), false;
	std::string json;
	std::vector<uint8_t> binary;
	// Kept apart from the vector because a binary chunk of zero bytes still counts as present.
	bool haveBinary = false;
	while (r.readU32(size) && r.readU32(type))
	{
		ByteReader chunk;
		if (!r.readView(size, chunk))
			return (error = "GLB: a chunk runs past the end"), false;
		// The first chunk of either kind is used; repeated ones and unknown types are passed over.
		if (type == GlbJsonChunk && json.empty())
			json.assign(reinterpret_cast<const char*>(chunk.data()), chunk.size());
		else if (type == GlbBinaryChunk && !haveBinary)
		{
			binary.assign(chunk.data(), chunk.data() + chunk.size());
			haveBinary = true;
		}
	}
	if (json.empty())
		return (error = "GLB: no JSON chunk"), false;
	return CJson::parse(json, f.Root, error) && loadBuffers(path, haveBinary ? &binary : nullptr, f, error);
}

unsigned componentsOf(const std::string& type)
{
	// Matrix types give 0, which readAccessor() refuses.
	return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
}

unsigned widthOf(int componentType)
{
	switch (componentType)
	{
	case 5120:
	case 5121: return 1;
	case 5122:
	case 5123: return 2;
	case 5126: return 4;
	// Unsigned 32-bit integers end up here too, so accessors of that type are refused.
	default: return 0;
	}
}

//! One component as a float: floats as they are, integers normalised as glTF defines.
float component(ByteReader& r, int componentType)
{
	int8_t s8 = 0;
	uint8_t u8 = 0;
	int16_t s16 = 0;
	uint16_t u16 = 0;
	float f = 0.0f;
	switch (componentType)
	{
	// The signed types have one more negative value than positive ones: -128 / 127 is about -1.008
	// and is clamped to -1. The results of the reads are not looked at, since readAccessor() has
	// checked the range beforehand.
	case 5120: r.readS8(s8); return std::max(s8 / 127.0f, -1.0f);
	case 5121: r.readU8(u8); return u8 / 255.0f;
	case 5122: r.readS16(s16); return std::max(s16 / 32767.0f, -1.0f);
	case 5123: r.readU16(u16); return u16 / 65535.0f;
	default: r.readF32(f); return f;
	}
}

//! The floats of an accessor, count × components of them; false with a message when the
//! accessor is not one this reader takes or lies outside its buffer.
bool readAccessor(const SFile& f, int index, std::vector<float>& out, unsigned& components, std::string& error)
{
	// A negative index is replaced by 0 just for the lookup, as the cast would make it huge; the
	// next check still refuses it.
	const CJson& a = f.Root["accessors"][static_cast<std::size_t>(index < 0 ? 0 : index)];
	const std::string name = "accessor " + std::to_string(index);
	if (index < 0 || a.isNull())
		return (error = name + " does not exist"), false;
	if (!a["sparse"].isNull())
		return (error = name + " is sparse: sparse accessors are not read"), false;
	const int type = a["componentType"].integer();
	components = componentsOf(a["type"].text());
	const unsigned width = widthOf(type);
	const int count = a["count"].integer();
	const CJson& view = f.Root["bufferViews"][static_cast<std::size_t>(std::max(0, a["bufferView"].integer()))];
	const int buffer = view["buffer"].integer();
	if (!components || !width || count < 1 || a["bufferView"].integer() < 0 || view.isNull() || buffer < 0 ||
		static_cast<std::size_t>(buffer) >= f.Buffers.size())
		return (error = name + " is not a float, integer or normalised vector accessor over a buffer"), false;
	const std::size_t element = width * components;
	const int stride = view["byteStride"].integer(0);
	// Without a stride the elements are packed. With one, they may be interleaved with other data.
	const std::size_t step = stride > 0 ? static_cast<std::size_t>(stride) : element;
	const int viewOffset = view["byteOffset"].integer(0);
	const int viewLength = view["byteLength"].integer();
	const int offset = a["byteOffset"].integer(0);
	ByteReader bytes(f.Buffers[static_cast<std::size_t>(buffer)].data(), f.Buffers[static_cast<std::size_t>(buffer)].size());
	ByteReader span;
	// The last element needs no padding behind it. Three elements of 12 bytes with a stride of 16
	// need 2 * 16 + 12 = 44 bytes from the offset, not 48. A stride smaller than an element is
	// refused.
	if (viewOffset < 0 || viewLength < 0 || offset < 0 || step < element ||
		!bytes.subView(static_cast<std::size_t>(viewOffset), static_cast<std::size_t>(viewLength), span) ||
		!span.contains(static_cast<std::size_t>(offset), step * static_cast<std::size_t>(count - 1) + element))
		return (error = name + " lies outside its buffer view"), false;
	out.clear();
	out.reserve(static_cast<std::size_t>(count) * components);
	for (int k = 0; k < count; ++k)
	{
		ByteReader e;
		span.subView(static_cast<std::size_t>(offset) + step * static_cast<std::size_t>(k), element, e);
		for (unsigned c = 0; c < components; ++c)
			out.push_back(component(e, type));
	}
	return true;
}

std::string nodeName(const SFile& f, int node)
{
	const std::string& name = f.Root["nodes"][static_cast<std::size_t>(node)]["name"].text();
	// Assimp's name for a node without one.
	return name.empty() ? "nodes[" + std::to_string(node) + "]" : name;
}

//! Weights of a node's mesh: one component per morph target of its first primitive.
unsigned morphTargets(const SFile& f, int node)
{
	const CJson& mesh = f.Root["meshes"][static_cast<std::size_t>(std::max(0, f.Root["nodes"][static_cast<std::size_t>(node)]["mesh"].integer()))];
	return static_cast<unsigned>(mesh["primitives"][std::size_t(0)]["targets"].size());
}

// Fills one channel and checks that its parts fit together, so that afterwards Values holds
// Components floats per key, or three times as many for cubic keys.
bool readChannel(const SFile& f, const CJson& animation, const CJson& channel, SSourceChannel& out, std::string& error)
{
	const CJson& target = channel["target"];
	const int node = target["node"].integer();
	const std::string& path = target["path"].text();
	if (node < 0 || static_cast<std::size_t>(node) >= f.Root["nodes"].size())
		return (error = "a channel targets no node"), false;
	out.Node = nodeName(f, node);
	if (path == "translation")
		out.Part = EAnimatedPart::Translation;
	else if (path == "rotation")
		out.Part = EAnimatedPart::Rotation;
	else if (path == "scale")
		out.Part = EAnimatedPart::Scale;
	else if (path == "weights")
		out.Part = EAnimatedPart::Weights;
	else
		return (error = "a channel animates \"" + path + "\""), false;
	const CJson& sampler = animation["samplers"][static_cast<std::size_t>(std::max(0, channel["sampler"].integer()))];
	if (channel["sampler"].integer() < 0 || sampler.isNull())
		return (error = "a channel names no sampler"), false;
	const std::string& kind = sampler["interpolation"].text();
	// glTF takes a missing interpolation as linear. An unknown word becomes linear here as well,
	// but is refused by the next check.
	out.Kind = kind == "STEP" ? EKeyKind::Step : kind == "CUBICSPLINE" ? EKeyKind::Cubic : EKeyKind::Linear;
	if (!kind.empty() && kind != "STEP" && kind != "CUBICSPLINE" && kind != "LINEAR")
		return (error = "unknown interpolation \"" + kind + "\""), false;
	std::vector<float> times;
	unsigned timeComponents = 0;
	if (!readAccessor(f, sampler["input"].integer(), times, timeComponents, error) ||
		!readAccessor(f, sampler["output"].integer(), out.Values, out.Components, error))
		return false;
	const std::size_t keys = times.size();
	if (out.Part == EAnimatedPart::Weights)
	{
		// glTF stores weights as single numbers, all targets of one key together: 5 keys for 3
		// targets are 15 scalars, or 45 with cubic keys. Components is then changed from 1 to the
		// number of targets, so the general check below holds for weights too.
		const unsigned targets = morphTargets(f, node);
		const std::size_t perKey = out.Kind == EKeyKind::Cubic ? 3 * keys : keys;
		if (!targets || out.Components != 1 || out.Values.size() != perKey * targets)
			return (error = "the weights of node \"" + out.Node + "\" do not match its morph targets"), false;
		out.Components = targets;
	}
	const unsigned want = out.Part == EAnimatedPart::Rotation ? 4 : out.Part == EAnimatedPart::Weights ? out.Components : 3;
	// A cubic key has an in-tangent, a value and an out-tangent, so 5 cubic rotation keys need 3 *
	// 5 * 4 = 60 floats.
	const std::size_t values = (out.Kind == EKeyKind::Cubic ? 3 : 1) * keys * want;
	if (timeComponents != 1 || out.Components != want || out.Values.size() != values)
		return (error = "a sampler's output does not match its input (" + out.Node + " " + path + ")"), false;
	// The negated comparison also refuses NaN. Equal neighbouring times are let through.
	for (std::size_t k = 0; k < keys; ++k)
		if (!(times[k] >= 0.0f) || (k && times[k] < times[k - 1]))
			return (error = "key times of " + out.Node + " " + path + " are not ascending"), false;
	out.Times.assign(times.begin(), times.end());
	return true;
}

} // namespace

// Clips are appended to the vector, and those finished before an error stay in it, so the result
// is complete only when this returns true.
bool readGltfAnimations(const std::string& path, std::vector<SSourceClip>& clips, std::string& error)
{
	SFile f;
	if (!loadFile(path, f, error))
		return false;
	// Assimp reads a sparse accessor without its parts past their end: such a file stops here.
	const CJson& accessors = f.Root["accessors"];
	// All accessors are looked at, including those that no animation uses.
	for (std::size_t i = 0; i < accessors.size(); ++i)
	{
		const CJson& sparse = accessors[i]["sparse"];
		if (!sparse.isNull() && (sparse["indices"].kind() != CJson::Object || sparse["values"].kind() != CJson::Object))
			return (error = "accessor " + std::to_string(i) + " is sparse without its indices and values"), false;
	}
	const CJson& animations = f.Root["animations"];
	for (std::size_t a = 0; a < animations.size(); ++a)
	{
		SSourceClip clip;
		clip.Name = animations[a]["name"].text();
		// The number is the animation's place in the file, so it doesn't shift when an earlier one
		// without channels is left out.
		if (clip.Name.empty())
			clip.Name = "clip" + std::to_string(a);
		const CJson& channels = animations[a]["channels"];
		for (std::size_t c = 0; c < channels.size(); ++c)
		{
			SSourceChannel channel;
			if (!readChannel(f, animations[a], channels[c], channel, error))
			{
				error = "animation \"" + clip.Name + "\": " + error;
				return false;
			}
			clip.Channels.push_back(std::move(channel));
		}
		if (!clip.Channels.empty())
			clips.push_back(std::move(clip));
	}
	return true;
}

} // namespace kvmodel
