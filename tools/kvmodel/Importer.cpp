/*
 * Turns a 3D model file into the engine's XML text form. importModel reads the scene with Assimp,
 * joins equal vertices, then has one builder per kind of record (camera, light, material,
 * geometry, controller, node) return a TinyXML element for its list. Records refer to each other
 * by "#id" or by position in a list, so the order in which lists are filled matters. TinyXML
 * stores a copy of each inserted element, so an element must be complete before it goes into its
 * parent. Animations are added last, and the finished tree is printed into a string.
 */
#include "Importer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <tinyxml.h>

#include "AnimationWriter.h"
#include "Bytes.h"
#include "GltfAnimations.h"
#include "TextForm.h"
#include "VertexJoin.h"

namespace kvmodel
{

namespace
{

const float Pi = 3.14159265358979f;

std::string meshId(unsigned i) { return "mesh" + std::to_string(i); }

// Writes one vertex attribute as a list of floats. stride is the distance in floats between two
// vertices and may exceed components: texture coordinates are stored as three floats, of which two
// are written, so they pass 2 and 3.
TiXmlElement stream(const float* values, unsigned components, unsigned vertices, unsigned stride)
{
	std::string list;
	for (unsigned v = 0; v < vertices; ++v)
		for (unsigned c = 0; c < components; ++c)
			list += (v || c ? " " : "") + number(values[v * stride + c]);
	TiXmlElement s("SStreamEntry");
	s.SetAttribute("valueType", 6);
	s.SetAttribute("componentCount", static_cast<int>(components));
	// Counts single floats, not vertices: 10 positions give 30.
	s.SetAttribute("valueCount", static_cast<int>(components * vertices));
	s.InsertEndChild(holding("values", blob("f32", list)));
	return s;
}

//! Stream numbers of the mesh-buffer attribute slots, -1 where a slot has no stream.
struct SSlots
{
	int Index[18];
	int Count;
	SSlots() : Count(0) { std::fill(Index, Index + 18, -1); }
	// Gives the slot the next stream number, so it must be called once per stream and in the order
	// the streams are inserted. Positions, normals and one texture-coordinate set, without
	// colours, give slot 0 stream 0, slot 1 stream 1, slot 4 stream 2 and leave slot 2 at -1.
	void add(unsigned slot) { Index[slot] = Count++; }
};

const unsigned NormalSlot = 1;
const unsigned ColourSlot = 2;
const unsigned TexCoordSlot = 4;
const unsigned TexCoordSlots = 4;

// Builds the record of one mesh: a stream per attribute present, one index buffer over them and
// the bounding box. Positions always take stream 0. targetGeometry calls it too, with a temporary
// mesh, and then replaces the id.
TiXmlElement geometry(const aiMesh* m, unsigned index)
{
	TiXmlElement streams("streams");
	SSlots slots;
	streams.InsertEndChild(stream(&m->mVertices[0].x, 3, m->mNumVertices, 3));
	slots.add(0);
	if (m->HasNormals())
	{
		streams.InsertEndChild(stream(&m->mNormals[0].x, 3, m->mNumVertices, 3));
		slots.add(NormalSlot);
	}
	if (m->HasVertexColors(0))
	{
		streams.InsertEndChild(stream(&m->mColors[0][0].r, 4, m->mNumVertices, 4));
		slots.add(ColourSlot);
	}
	// The engine reads texture-coordinate sets up to the first missing one.
	for (unsigned set = 0; set < TexCoordSlots && m->HasTextureCoords(set); ++set)
	{
		streams.InsertEndChild(stream(&m->mTextureCoords[set][0].x, 2, m->mNumVertices, 3));
		slots.add(TexCoordSlot + set);
	}
	// The largest index is one less than the vertex count, so exactly 65536 vertices still fit
	// 16-bit indices (highest 65535); one more needs 32 bits.
	const bool wide = m->mNumVertices > 0x10000;
	std::string indices;
	unsigned count = 0;
	for (unsigned f = 0; f < m->mNumFaces; ++f)
	{
		// Triangulation leaves points and lines as they are. They are skipped here, and count
		// grows only with the indices really written, so indexCount matches the list.
		if (m->mFaces[f].mNumIndices != 3)
			continue;
		for (unsigned k = 0; k < 3; ++k)
			indices += (count++ ? " " : "") + std::to_string(m->mFaces[f].mIndices[k]);
	}
	std::string slotList;
	for (unsigned k = 0; k < 18; ++k)
		slotList += (k ? " " : "") + std::to_string(slots.Index[k]);
	TiXmlElement buffer("SMeshBuffer");
	buffer.SetAttribute("streamIndex", slotList.c_str());
	buffer.SetAttribute("lastVertex", static_cast<int>(m->mNumVertices ? m->mNumVertices - 1 : 0));
	buffer.SetAttribute("indexCount", static_cast<int>(count));
	buffer.InsertEndChild(holding("indices", blob(wide ? "u32" : "u16", indices)));

	// Three minima followed by three maxima. The first vertex sets both, so the zeros never widen
	// the box of a mesh that lies away from the origin; they remain only when there are no
	// vertices.
	float box[6] = {0, 0, 0, 0, 0, 0};
	for (unsigned v = 0; v < m->mNumVertices; ++v)
		for (unsigned c = 0; c < 3; ++c)
		{
			const float x = (&m->mVertices[v].x)[c];
			box[c] = v == 0 || x < box[c] ? x : box[c];
			box[3 + c] = v == 0 || x > box[3 + c] ? x : box[3 + c];
		}
	TiXmlElement mesh("SMesh");
	mesh.SetAttribute("streamCount", slots.Count);
	mesh.SetAttribute("boundingBox", numbers(box, 6).c_str());
	mesh.InsertEndChild(streams);
	mesh.InsertEndChild(holding("buffers", buffer));
	TiXmlElement g("SGeometry");
	g.SetAttribute("id", meshId(index).c_str());
	g.InsertEndChild(holding("mesh", mesh));
	return g;
}

std::string hexWord(unsigned w)
{
	char b[16];
	std::snprintf(b, sizeof(b), "0x%x", w);
	return b;
}

// The bit pattern of the float as a hex word, so that weights can share one list of 32-bit words
// with the packed bone numbers: 1.0 becomes 0x3f800000.
std::string hexFloat(float f)
{
	unsigned w;
	std::memcpy(&w, &f, 4);
	return hexWord(w);
}

//! The engine's element order: element (row r, column c) at r + 4c.
std::string engineMatrix(const aiMatrix4x4& m)
{
	// Assimp indexes row first and keeps the translation in the last column, so it ends up in
	// v[12], v[13] and v[14].
	float v[16];
	for (unsigned c = 0; c < 4; ++c)
		for (unsigned r = 0; r < 4; ++r)
			v[r + 4 * c] = m[r][c];
	return numbers(v, 16);
}

//! Per vertex up to four (bone, weight) pairs, heaviest first, renormalised to a sum of 1.
struct SInfluences
{
	std::vector<std::vector<std::pair<float, unsigned> > > Vertices;
	unsigned MaxCount = 0;
};

// Turns Assimp's lists, which go bone by bone, into a list per vertex. skinController relies on
// the result: bone numbers below 256, at most four pairs per vertex, and MaxCount as the longest
// list found.
SInfluences influences(const aiMesh* m)
{
	SInfluences in;
	in.Vertices.resize(m->mNumVertices);
	// A bone number must fit in one byte, because skinController packs four of them into a 32-bit
	// word.
	for (unsigned b = 0; b < m->mNumBones && b < 256; ++b)
		for (unsigned k = 0; k < m->mBones[b]->mNumWeights; ++k)
		{
			const aiVertexWeight& w = m->mBones[b]->mWeights[k];
			// Dropping weights of zero or less keeps the sum below positive for every list that
			// has entries, so the division is defined. A vertex without influences keeps an empty
			// list.
			if (w.mVertexId < m->mNumVertices && w.mWeight > 0)
				in.Vertices[w.mVertexId].push_back(std::make_pair(w.mWeight, b));
		}
	if (m->mNumBones > 256)
		std::fprintf(stderr, "kvmodel: warning: mesh \"%s\" has %u bones: those past 256 are left out\n",
					 m->mName.C_Str(), m->mNumBones);
	for (auto& list : in.Vertices)
	{
		std::sort(list.begin(), list.end(), [](const std::pair<float, unsigned>& a, const std::pair<float, unsigned>& b) {
			return a.first > b.first;
		});
		// Cutting comes after the sort, so the lightest influences go, and before the sum, so the
		// rest add up to 1 again: five weights of 0.2 become four of 0.25.
		if (list.size() > 4)
			list.resize(4);
		float sum = 0;
		for (const auto& w : list)
			sum += w.first;
		for (auto& w : list)
			w.first /= sum;
		in.MaxCount = std::max(in.MaxCount, static_cast<unsigned>(list.size()));
	}
	return in;
}

//! The skin of a mesh with bones over source (its geometry or its morph): joints by node
//! name, inverse bind matrices, per-joint boxes in joint space and the influences.
TiXmlElement skinController(const aiMesh* m, unsigned index, const std::string& source)
{
	const SInfluences in = influences(m);
	const unsigned bones = std::min(m->mNumBones, 256u);
	std::string matrices, influenceWords, boxes;
	TiXmlElement joints("joints");
	// Six floats per joint, minima then maxima. seen tells whether a joint's box has had its first
	// point; a joint that moves no vertex keeps a box of zeros.
	std::vector<float> box(6 * bones, 0.0f);
	std::vector<bool> seen(bones, false);
	for (unsigned b = 0; b < bones; ++b)
	{
		matrices += (b ? " " : "") + engineMatrix(m->mBones[b]->mOffsetMatrix);
		TiXmlElement name("SText");
		// The joint is found again through this name, which must equal the scopeId that node()
		// writes for the bone's node.
		name.SetAttribute("value", m->mBones[b]->mName.C_Str());
		joints.InsertEndChild(name);
	}
	for (unsigned v = 0; v < m->mNumVertices; ++v)
	{
		// Each vertex takes 1 + MaxCount words: the bone numbers, one per byte from the lowest up,
		// then the weights in the same order. Bone 3 at 0.75 and bone 7 at 0.25 give 0x703
		// 0x3f400000 0x3e800000.
		unsigned packed = 0;
		for (unsigned k = 0; k < in.Vertices[v].size(); ++k)
			packed |= in.Vertices[v][k].second << (8 * k);
		influenceWords += (v ? " " : "") + hexWord(packed);
		// Shorter lists are filled up with zero weights, since every vertex must take the same
		// number of words. The unused bytes of the packed word stay 0, which names joint 0 but
		// with no weight.
		for (unsigned k = 0; k < in.MaxCount; ++k)
			influenceWords += " " + hexFloat(k < in.Vertices[v].size() ? in.Vertices[v][k].first : 0.0f);
		for (const auto& w : in.Vertices[v])
		{
			// The offset matrix takes the mesh's rest position into the space of the joint, so the
			// box can follow the joint. Only influences kept by influences() count, so a bone cut
			// from a vertex does not grow around it.
			const aiVector3D p = m->mBones[w.second]->mOffsetMatrix * m->mVertices[v];
			float* b = &box[6 * w.second];
			const float q[3] = {p.x, p.y, p.z};
			for (unsigned c = 0; c < 3; ++c)
			{
				b[c] = seen[w.second] ? std::min(b[c], q[c]) : q[c];
				b[3 + c] = seen[w.second] ? std::max(b[3 + c], q[c]) : q[c];
			}
			seen[w.second] = true;
		}
	}
	TiXmlElement skin("SSkin");
	skin.SetAttribute("matrixCount", static_cast<int>(bones));
	skin.SetAttribute("source", ("#" + source).c_str());
	skin.SetAttribute("weightsPerVertex", static_cast<int>(in.MaxCount));
	skin.SetAttribute("bindShapeMatrix", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
	skin.SetAttribute("jointBoxCount", static_cast<int>(bones));
	skin.InsertEndChild(holding("inverseBindMatrices", blob("f32", matrices)));
	skin.InsertEndChild(joints);
	skin.InsertEndChild(holding("influences", blob("x32", influenceWords)));
	skin.InsertEndChild(holding("jointBoxes", blob("f32", numbers(box.data(), static_cast<unsigned>(box.size())))));
	TiXmlElement c("SController");
	c.SetAttribute("kind", 0);
	c.SetAttribute("id", ("skin" + std::to_string(index)).c_str());
	c.InsertEndChild(holding("data", skin));
	return c;
}

//! A morph target's whole shape as a geometry of its own, with the base mesh's faces.
TiXmlElement targetGeometry(const aiMesh* base, const aiAnimMesh* target, const std::string& id)
{
	// A temporary mesh that borrows its arrays, so geometry() can write the target like any other
	// mesh. It gets positions, normals and faces only; the target's record therefore has no colour
	// or texture-coordinate streams.
	aiMesh shape;
	shape.mNumVertices = base->mNumVertices;
	shape.mVertices = target->mVertices;
	// A target without normals moves none: it carries the base's, so that a normalized morph
	// gives it its share of the normals like every other target.
	shape.mNormals = target->HasNormals() ? target->mNormals : base->mNormals;
	shape.mNumFaces = base->mNumFaces;
	shape.mFaces = base->mFaces;
	TiXmlElement g = geometry(&shape, 0);
	g.SetAttribute("id", id.c_str());
	// The shape borrows the arrays: they stay with their owners.
	shape.mVertices = nullptr;
	// aiMesh deletes its arrays in its destructor, so a pointer left set here would be freed again
	// when the scene goes.
	shape.mNormals = nullptr;
	shape.mFaces = nullptr;
	shape.mNumFaces = 0;
	return g;
}

//! A normalized morph over the mesh: its targets are whole shapes (base plus offsets).
TiXmlElement morphController(const aiMesh* m, unsigned index, unsigned firstTarget)
{
	std::string targets, weights;
	for (unsigned k = 0; k < m->mNumAnimMeshes; ++k)
	{
		targets += (k ? " " : "") + std::to_string(firstTarget + k);
		weights += (k ? " " : "") + number(m->mAnimMeshes[k]->mWeight);
	}
	TiXmlElement morph("SMorph");
	morph.SetAttribute("source", ("#" + meshId(index)).c_str());
	morph.SetAttribute("method", 0);
	morph.SetAttribute("targetCount", static_cast<int>(m->mNumAnimMeshes));
	morph.InsertEndChild(holding("targets", blob("s32", targets)));
	morph.InsertEndChild(holding("weights", blob("f32", weights)));
	TiXmlElement c("SController");
	c.SetAttribute("kind", 1);
	c.SetAttribute("id", ("morph" + std::to_string(index)).c_str());
	c.InsertEndChild(holding("data", morph));
	return c;
}

//! The record a node instances for a mesh: its skin, its morph or the geometry itself.
std::string meshUrl(const aiMesh* m, unsigned index)
{
	// Bones are tested first: for a mesh with both bones and targets the node instances the skin,
	// whose own source is the morph, so both take effect. The prefixes must match the ids set by
	// skinController, morphController and meshId.
	if (m->HasBones())
		return "#skin" + std::to_string(index);
	if (m->mNumAnimMeshes)
		return "#morph" + std::to_string(index);
	return "#" + meshId(index);
}

TiXmlElement instance(unsigned kind, const TiXmlElement& record)
{
	TiXmlElement e("SInstanceEntry");
	e.SetAttribute("kind", static_cast<int>(kind));
	e.InsertEndChild(holding("instance", record));
	return e;
}

//! Deepest node level the engine builds; the importer keeps to it.
const unsigned MaxNodeDepth = 256;

// Counts the node itself and everything below it; used for the warning about nodes left out.
unsigned countNodes(const aiNode* n)
{
	unsigned count = 1;
	for (unsigned i = 0; i < n->mNumChildren; ++i)
		count += countNodes(n->mChildren[i]);
	return count;
}

// Builds a node and, by recursion, its subtree: the transform in parts, then the children, then
// instances of its meshes, cameras and lights. depth is 0 at the root.
TiXmlElement node(const aiScene* scene, const aiNode* n, unsigned depth)
{
	aiVector3D scale, position;
	aiQuaternion rotation;
	n->mTransformation.Decompose(scale, rotation, position);
	TiXmlElement e("SNode");
	const std::string name = n->mName.length ? n->mName.C_Str() : "node";
	e.SetAttribute("id", name.c_str());
	e.SetAttribute("name", name.c_str());
	// Skins find their joints by scope id.
	e.SetAttribute("scopeId", name.c_str());
	const float t[3] = {position.x, position.y, position.z};
	// The engine's quaternion turns the other way round for the same four numbers: its
	// matrix is the transpose of the usual one, so the source's rotation is conjugated.
	const float r[4] = {-rotation.x, -rotation.y, -rotation.z, rotation.w};
	const float s[3] = {scale.x, scale.y, scale.z};
	e.SetAttribute("translation", numbers(t, 3).c_str());
	e.SetAttribute("rotation", numbers(r, 4).c_str());
	e.SetAttribute("scale", numbers(s, 3).c_str());
	e.SetAttribute("visible", 1);
	// A node at depth 255 is on level 256, the last one allowed: it is written itself, but its
	// children are not.
	if (n->mNumChildren && depth + 1 >= MaxNodeDepth)
	{
		unsigned dropped = 0;
		for (unsigned i = 0; i < n->mNumChildren; ++i)
			dropped += countNodes(n->mChildren[i]);
		std::fprintf(stderr, "kvmodel: warning: node \"%s\" is %u levels deep: its %u descendants are left out\n",
					 name.c_str(), depth + 1, dropped);
	}
	else if (n->mNumChildren)
	{
		TiXmlElement children("children");
		for (unsigned i = 0; i < n->mNumChildren; ++i)
			children.InsertEndChild(node(scene, n->mChildren[i], depth + 1));
		e.InsertEndChild(children);
	}
	TiXmlElement instances("instances");
	for (unsigned i = 0; i < n->mNumMeshes; ++i)
	{
		const unsigned m = n->mMeshes[i];
		TiXmlElement binding("SInstanceMaterial");
		// The material is referred to by its position, which holds because importModel writes the
		// materials in scene order.
		binding.SetAttribute("material", static_cast<int>(scene->mMeshes[m]->mMaterialIndex));
		TiXmlElement g("SInstanceGeometry");
		const std::string url = meshUrl(scene->mMeshes[m], m);
		g.SetAttribute("url", url.c_str());
		g.InsertEndChild(holding("materialBindings", binding));
		// Skins and morphs are controllers (kind 2), plain meshes geometries (kind 3).
		instances.InsertEndChild(instance(url.compare(0, 5, "#mesh") == 0 ? 3 : 2, g));
	}
	// Assimp ties a camera or a light to its node by equal names only, so both lists are searched
	// for this node's name. The url leads to the record whose id is that same name.
	for (unsigned i = 0; i < scene->mNumCameras; ++i)
		if (scene->mCameras[i]->mName == n->mName)
		{
			TiXmlElement u("SInstanceUrl");
			u.SetAttribute("url", ("#" + std::string(n->mName.C_Str())).c_str());
			instances.InsertEndChild(instance(1, u));
		}
	for (unsigned i = 0; i < scene->mNumLights; ++i)
		if (scene->mLights[i]->mName == n->mName)
		{
			TiXmlElement u("SInstanceUrl");
			u.SetAttribute("url", ("#" + std::string(n->mName.C_Str())).c_str());
			instances.InsertEndChild(instance(4, u));
		}
	if (instances.FirstChild())
		e.InsertEndChild(instances);
	return e;
}

// Rounds to the nearest byte and limits the range: 0.5 gives 128, anything from 1 up gives 255.
int clampColour(float c) { return c <= 0 ? 0 : c >= 1 ? 255 : static_cast<int>(c * 255.0f + 0.5f); }

// Tells by the extension, in any letter case, whether the path is glTF. importModel uses it to
// choose the source of the animations and the reading of the camera angle.
bool glTF(const std::string& path)
{
	const std::size_t dot = path.rfind('.');
	std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
	for (char& c : extension)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return extension == "gltf" || extension == "glb";
}

//! The record holds the horizontal field of view in degrees. Assimp's glTF reader gives the
//! vertical angle times the aspect in its place, so that one is turned back into the angle.
TiXmlElement camera(const aiCamera* c, bool fromGlTF)
{
	float horizontal = c->mHorizontalFOV;
	// Dividing by the aspect gives the vertical angle; the tangent of its half times the aspect is
	// the tangent of the horizontal half. With aspect 2 and a stored 2 radians, the vertical angle
	// is 1 and the horizontal one about 1.66, or 95 degrees. An aspect of 0 would divide by zero,
	// so the value is then kept as it is.
	if (fromGlTF && c->mAspect > 0)
		horizontal = 2.0f * std::atan(std::tan(c->mHorizontalFOV / c->mAspect * 0.5f) * c->mAspect);
	TiXmlElement e("SCamera");
	e.SetAttribute("id", c->mName.C_Str());
	e.SetAttribute("fov", number(horizontal * 180.0f / Pi).c_str());
	e.SetAttribute("aspect", number(c->mAspect).c_str());
	e.SetAttribute("near", number(c->mClipPlaneNear).c_str());
	e.SetAttribute("far", number(c->mClipPlaneFar).c_str());
	return e;
}

//! The colour bytes hold the hue at full strength; the intensity scales them back.
TiXmlElement light(const aiLight* l)
{
	// Point lights and every type not named here become kind 1. Only kinds 1 and 2 get the
	// attenuation and cone parameters below.
	const int kind = l->mType == aiLightSource_DIRECTIONAL ? 3
					 : l->mType == aiLightSource_SPOT	   ? 2
					 : l->mType == aiLightSource_AMBIENT   ? 0
														   : 1;
	const aiColor3D& c = kind == 0 ? l->mColorAmbient : l->mColorDiffuse;
	// The strongest channel becomes the intensity. A colour of (2, 1, 0) gives intensity 2 and the
	// bytes 255 128 0, so brightness above 1 survives the limit of a byte. A black light gets
	// scale 0 instead of a division by zero.
	const float intensity = std::max(c.r, std::max(c.g, c.b));
	const float scale = intensity > 0 ? 1.0f / intensity : 0.0f;
	TiXmlElement e("SLight");
	e.SetAttribute("id", l->mName.C_Str());
	e.SetAttribute("kind", kind);
	const std::string colour = std::to_string(clampColour(c.r * scale)) + " " + std::to_string(clampColour(c.g * scale)) +
							   " " + std::to_string(clampColour(c.b * scale)) + " 255";
	e.SetAttribute("color", colour.c_str());
	e.SetAttribute("intensity", number(intensity).c_str());
	if (kind == 1 || kind == 2)
	{
		TiXmlElement p("SLightParams");
		const float a[3] = {l->mAttenuationConstant, l->mAttenuationLinear, l->mAttenuationQuadratic};
		p.SetAttribute("attenuation", numbers(a, 3).c_str());
		p.SetAttribute("outerCone", number(l->mAngleOuterCone * 180.0f / Pi).c_str());
		p.SetAttribute("falloff", 1);
		e.InsertEndChild(holding("params", p));
	}
	return e;
}

//! A one-element parameter; value is the record or blob of its value.
TiXmlElement parameter(const char* name, int kind, const TiXmlElement& value)
{
	TiXmlElement p("SParam");
	p.SetAttribute("name", name);
	p.SetAttribute("valueKind", kind);
	p.InsertEndChild(holding("elementCount", blob("u32", "1")));
	p.InsertEndChild(holding("value", value));
	return p;
}

const char* const BuiltInEffectFile = "DefaultEffects.bdae";
const char* const TexturedEffect = "#Unlit Textured Blend Color Filter";
const char* const PlainEffect = "#Unlit Non Textured Blend Material Color";
// The valueKind must go with the form of the value: material() pairs this one with a blob of four
// floats and the sampler kind with an SSamplerRef.
const int FloatColourKind = 16;
const int Sampler2DKind = 11;

//! A material of the built-in effects: the diffuse colour, and the diffuse texture when
//! there is one (its image appended to images). Both effects take the vertex colours too.
//! An image embedded in the source ("*N") written as a file beside the output, whose name the
//! image record then holds; empty (with a warning) when it cannot be written.
std::string embeddedImage(const aiScene* scene, const std::string& reference, const std::string& outputPath)
{
	const unsigned index = static_cast<unsigned>(std::strtoul(reference.c_str() + 1, nullptr, 10));
	const aiTexture* t = index < scene->mNumTextures ? scene->mTextures[index] : nullptr;
	// In Assimp a height of 0 marks a texture kept as a compressed image file, with mWidth as its
	// size in bytes. Only such data can be written out unchanged; raw texels are refused here.
	if (!t || t->mHeight != 0 || !t->mWidth)
	{
		std::fprintf(stderr, "kvmodel: warning: embedded image %s is not a compressed image file: left out\n", reference.c_str());
		return "";
	}
	std::string extension = t->achFormatHint[0] ? t->achFormatHint : "png";
	// The hint becomes part of a file name, so a character such as '/' or '.' is replaced before
	// it can change the path.
	for (char& c : extension)
		if (!std::isalnum(static_cast<unsigned char>(c)))
			c = '_';
	const std::size_t slash = outputPath.rfind('/');
	const std::size_t dot = outputPath.rfind('.');
	// A dot before the last slash belongs to a folder and does not start an extension. For
	// "out/tree.xml" and image 2 in png the file is "out/tree_image2.png", and the name returned
	// is "tree_image2.png", without the folder.
	const std::string stem = outputPath.substr(0, dot == std::string::npos || (slash != std::string::npos && dot < slash) ? outputPath.size() : dot);
	const std::string file = stem + "_image" + std::to_string(index) + "." + extension;
	const uint8_t* bytes = reinterpret_cast<const uint8_t*>(t->pcData);
	if (!writeFile(file, std::vector<uint8_t>(bytes, bytes + t->mWidth)))
	{
		std::fprintf(stderr, "kvmodel: warning: cannot write %s: embedded image %s left out\n", file.c_str(), reference.c_str());
		return "";
	}
	return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Adds to images as well as returning the material, so the images list is complete only after the
// last material. Each textured material appends an image record of its own, even when two name the
// same file.
TiXmlElement material(const aiScene* scene, const aiMaterial* m, unsigned index, TiXmlElement& images,
					  const std::string& outputPath)
{
	aiString name;
	m->Get(AI_MATKEY_NAME, name);
	// White stays in place when the source has no diffuse colour, because a failed Get leaves the
	// variable alone.
	aiColor4D diffuse(1, 1, 1, 1);
	m->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
	TiXmlElement params("parameters");
	params.InsertEndChild(parameter("DiffuseColor", FloatColourKind, blob("f32", numbers(&diffuse.r, 4))));
	aiString path;
	std::string file = m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS ? path.C_Str() : "";
	// Assimp writes a reference to an embedded texture as '*' and its number. If that image cannot
	// be written, file comes back empty and the material falls back to the effect without a
	// texture.
	if (!file.empty() && file[0] == '*')
		file = embeddedImage(scene, file, outputPath);
	const bool textured = !file.empty();
	if (textured)
	{
		// The number of images already listed is the position the new one will get. It serves both
		// as the id and as the sampler's slot, so the two agree only while images are appended at
		// the end.
		int imageIndex = 0;
		for (const TiXmlNode* n = images.FirstChild(); n; n = n->NextSibling())
			++imageIndex;
		TiXmlElement img("SImage");
		img.SetAttribute("id", ("image" + std::to_string(imageIndex)).c_str());
		img.SetAttribute("file", file.c_str());
		images.InsertEndChild(img);
		TiXmlElement ref("SSamplerRef");
		ref.InsertEndChild(holding("slot", blob("s32", std::to_string(imageIndex))));
		params.InsertEndChild(parameter("texture0", Sampler2DKind, ref));
	}
	TiXmlElement e("SMaterial");
	e.SetAttribute("id", name.length ? name.C_Str() : ("material" + std::to_string(index)).c_str());
	e.SetAttribute("effectFile", BuiltInEffectFile);
	e.SetAttribute("effectUrl", textured ? TexturedEffect : PlainEffect);
	e.SetAttribute("effect", -1);
	e.InsertEndChild(params);
	return e;
}

//! The diagonal of the box around every mesh vertex of the scene at rest, 1 without meshes.
float modelSize(const aiScene* scene)
{
	aiVector3D low(0, 0, 0), high(0, 0, 0);
	bool any = false;
	// Nodes still to visit, each with its transform to the scene's space, that is, its parent's
	// times its own. An explicit stack is used, so deep trees need no recursion, and the visiting
	// order does not affect the box.
	std::vector<std::pair<const aiNode*, aiMatrix4x4> > open = {{scene->mRootNode, scene->mRootNode->mTransformation}};
	while (!open.empty())
	{
		const aiNode* n = open.back().first;
		const aiMatrix4x4 world = open.back().second;
		open.pop_back();
		for (unsigned i = 0; i < n->mNumChildren; ++i)
			open.push_back({n->mChildren[i], world * n->mChildren[i]->mTransformation});
		for (unsigned i = 0; i < n->mNumMeshes; ++i)
		{
			const aiMesh* m = scene->mMeshes[n->mMeshes[i]];
			for (unsigned v = 0; v < m->mNumVertices; ++v)
			{
				const aiVector3D p = world * m->mVertices[v];
				low = any ? aiVector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)) : p;
				high = any ? aiVector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)) : p;
				any = true;
			}
		}
	}
	const float size = (high - low).Length();
	// A scene whose vertices all fall on one point also gives 1, so the size handed to
	// writeAnimations is above zero in these cases too.
	return any && size > 0.0f ? size : 1.0f;
}

} // namespace

// text is set only on success; on failure error holds the message. Embedded images are written to
// disk along the way, while the materials are built.
bool importModel(const std::string& modelPath, const std::string& outputPath, std::string& text, std::string& error)
{
	// glTF animations are read from the file itself, before Assimp sees it.
	std::vector<SSourceClip> clips;
	if (glTF(modelPath) && !readGltfAnimations(modelPath, clips, error))
		return false;
	Assimp::Importer importer;
	// Vertices are joined here, not by Assimp's step: that one leaves the colours, the texture
	// coordinates past the first set and the bone weights out of its comparison, so touching
	// boxes of two colours (or of two bones) would share their corners.
	if (!importer.ReadFile(modelPath, aiProcess_Triangulate) || !importer.GetScene()->mRootNode)
	{
		error = importer.GetErrorString();
		return false;
	}
	// The scene is taken over from the importer, which no longer frees it; the pointer does so on
	// every way out.
	const std::unique_ptr<aiScene> owned(importer.GetOrphanedScene());
	// Joining changes vertex numbers, so it must come before any record is built: streams,
	// indices, weights and morph targets all rely on the same numbering.
	for (unsigned i = 0; i < owned->mNumMeshes; ++i)
		joinIdenticalVertices(owned->mMeshes[i]);
	const aiScene* scene = owned.get();
	TiXmlElement root("SCollada");
	root.SetAttribute("version", "0,0,0,773");
	root.SetAttribute("upAxis", 1);

	TiXmlElement cameras("cameras");
	for (unsigned i = 0; i < scene->mNumCameras; ++i)
		cameras.InsertEndChild(camera(scene->mCameras[i], glTF(modelPath)));
	TiXmlElement lights("lights");
	for (unsigned i = 0; i < scene->mNumLights; ++i)
		lights.InsertEndChild(light(scene->mLights[i]));
	TiXmlElement images("images");
	TiXmlElement materials("materials");
	for (unsigned i = 0; i < scene->mNumMaterials; ++i)
		materials.InsertEndChild(material(scene, scene->mMaterials[i], i, images, outputPath));
	TiXmlElement geometries("geometries");
	for (unsigned i = 0; i < scene->mNumMeshes; ++i)
		geometries.InsertEndChild(geometry(scene->mMeshes[i], i));
	TiXmlElement controllers("controllers");
	// The base geometries come first, so mesh i is geometry i, and the morph targets follow. With
	// two meshes of which the first has three targets, those are numbers 2, 3 and 4, and the next
	// mesh's targets would start at 5.
	unsigned nextGeometry = scene->mNumMeshes;
	for (unsigned i = 0; i < scene->mNumMeshes; ++i)
	{
		const aiMesh* m = scene->mMeshes[i];
		if (m->mNumAnimMeshes)
		{
			for (unsigned k = 0; k < m->mNumAnimMeshes; ++k)
				geometries.InsertEndChild(
					targetGeometry(m, m->mAnimMeshes[k], meshId(i) + "_target" + std::to_string(k)));
			controllers.InsertEndChild(morphController(m, i, nextGeometry));
			nextGeometry += m->mNumAnimMeshes;
		}
		if (m->HasBones())
			controllers.InsertEndChild(
				skinController(m, i, m->mNumAnimMeshes ? "morph" + std::to_string(i) : meshId(i)));
	}

	TiXmlElement visual("SVisualScene");
	visual.SetAttribute("id", "scene");
	visual.SetAttribute("name", "scene");
	visual.InsertEndChild(holding("nodes", node(scene, scene->mRootNode, 0)));
	TiXmlElement sceneInstance("SInstanceUrl");
	sceneInstance.SetAttribute("url", "#scene");

	// Lists without entries are left out. The insertion copies each list, so nothing added to one
	// of them after this point would reach the output.
	for (TiXmlElement* e : {&cameras, &lights, &images, &materials, &geometries, &controllers})
		if (e->FirstChild())
			root.InsertEndChild(*e);
	root.InsertEndChild(holding("visualScenes", visual));
	root.InsertEndChild(holding("scene", instance(6, sceneInstance)));
	if (!glTF(modelPath))
		clips = assimpClips(scene);
	// Must run before root is inserted into top, which takes a copy of it.
	writeAnimations(clips, scene, modelSize(scene), root);

	TiXmlDocument doc;
	doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
	TiXmlElement top("bdae");
	top.InsertEndChild(root);
	doc.InsertEndChild(top);
	TiXmlPrinter printer;
	printer.SetIndent("  ");
	doc.Accept(&printer);
	text = printer.CStr();
	return true;
}

} // namespace kvmodel
