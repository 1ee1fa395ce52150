#include "Importer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <tinyxml.h>

namespace kvmodel
{

namespace
{

const float Pi = 3.14159265358979f;

std::string number(float f)
{
	char b[32];
	std::snprintf(b, sizeof(b), "%.9g", f);
	return b;
}

std::string numbers(const float* v, unsigned n)
{
	std::string s;
	for (unsigned i = 0; i < n; ++i)
		s += (i ? " " : "") + number(v[i]);
	return s;
}

std::string meshId(unsigned i) { return "mesh" + std::to_string(i); }

TiXmlElement blob(const char* type, const std::string& values)
{
	TiXmlElement b("blob");
	b.SetAttribute("type", type);
	if (!values.empty())
		b.InsertEndChild(TiXmlText(values.c_str()));
	return b;
}

//! One holder element with one child.
TiXmlElement holding(const char* name, const TiXmlElement& child)
{
	TiXmlElement h(name);
	h.InsertEndChild(child);
	return h;
}

TiXmlElement stream(const float* values, unsigned components, unsigned vertices, unsigned stride)
{
	std::string list;
	for (unsigned v = 0; v < vertices; ++v)
		for (unsigned c = 0; c < components; ++c)
			list += (v || c ? " " : "") + number(values[v * stride + c]);
	TiXmlElement s("SStreamEntry");
	s.SetAttribute("valueType", 6);
	s.SetAttribute("componentCount", static_cast<int>(components));
	s.SetAttribute("valueCount", static_cast<int>(components * vertices));
	s.InsertEndChild(holding("values", blob("f32", list)));
	return s;
}

TiXmlElement geometry(const aiMesh* m, unsigned index)
{
	TiXmlElement streams("streams");
	streams.InsertEndChild(stream(&m->mVertices[0].x, 3, m->mNumVertices, 3));
	signed char normal = -1;
	signed char texcoord = -1;
	signed char next = 1;
	if (m->HasNormals())
	{
		streams.InsertEndChild(stream(&m->mNormals[0].x, 3, m->mNumVertices, 3));
		normal = next++;
	}
	if (m->HasTextureCoords(0))
	{
		streams.InsertEndChild(stream(&m->mTextureCoords[0][0].x, 2, m->mNumVertices, 3));
		texcoord = next++;
	}
	const bool wide = m->mNumVertices > 0x10000;
	std::string indices;
	unsigned count = 0;
	for (unsigned f = 0; f < m->mNumFaces; ++f)
	{
		if (m->mFaces[f].mNumIndices != 3)
			continue;
		for (unsigned k = 0; k < 3; ++k)
			indices += (count++ ? " " : "") + std::to_string(m->mFaces[f].mIndices[k]);
	}
	std::string slots;
	for (unsigned k = 0; k < 18; ++k)
	{
		const int v = k == 0 ? 0 : k == 1 ? normal : k == 4 ? texcoord : -1;
		slots += (k ? " " : "") + std::to_string(v);
	}
	TiXmlElement buffer("SMeshBuffer");
	buffer.SetAttribute("streamIndex", slots.c_str());
	buffer.SetAttribute("lastVertex", static_cast<int>(m->mNumVertices ? m->mNumVertices - 1 : 0));
	buffer.SetAttribute("indexCount", static_cast<int>(count));
	buffer.InsertEndChild(holding("indices", blob(wide ? "u32" : "u16", indices)));

	float box[6] = {0, 0, 0, 0, 0, 0};
	for (unsigned v = 0; v < m->mNumVertices; ++v)
		for (unsigned c = 0; c < 3; ++c)
		{
			const float x = (&m->mVertices[v].x)[c];
			box[c] = v == 0 || x < box[c] ? x : box[c];
			box[3 + c] = v == 0 || x > box[3 + c] ? x : box[3 + c];
		}
	TiXmlElement mesh("SMesh");
	mesh.SetAttribute("streamCount", static_cast<int>(next));
	mesh.SetAttribute("boundingBox", numbers(box, 6).c_str());
	mesh.InsertEndChild(streams);
	mesh.InsertEndChild(holding("buffers", buffer));
	TiXmlElement g("SGeometry");
	g.SetAttribute("id", meshId(index).c_str());
	g.InsertEndChild(holding("mesh", mesh));
	return g;
}

TiXmlElement instance(unsigned kind, const TiXmlElement& record)
{
	TiXmlElement e("SInstanceEntry");
	e.SetAttribute("kind", static_cast<int>(kind));
	e.InsertEndChild(holding("instance", record));
	return e;
}

TiXmlElement node(const aiScene* scene, const aiNode* n, unsigned depth)
{
	aiVector3D scale, position;
	aiQuaternion rotation;
	n->mTransformation.Decompose(scale, rotation, position);
	TiXmlElement e("SNode");
	const std::string name = n->mName.length ? n->mName.C_Str() : "node";
	e.SetAttribute("id", name.c_str());
	e.SetAttribute("name", name.c_str());
	const float t[3] = {position.x, position.y, position.z};
	const float r[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
	const float s[3] = {scale.x, scale.y, scale.z};
	e.SetAttribute("translation", numbers(t, 3).c_str());
	e.SetAttribute("rotation", numbers(r, 4).c_str());
	e.SetAttribute("scale", numbers(s, 3).c_str());
	e.SetAttribute("visible", 1);
	if (depth < 64 && n->mNumChildren)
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
		binding.SetAttribute("material", static_cast<int>(scene->mMeshes[m]->mMaterialIndex));
		TiXmlElement g("SInstanceGeometry");
		g.SetAttribute("url", ("#" + meshId(m)).c_str());
		g.InsertEndChild(holding("materialBindings", binding));
		instances.InsertEndChild(instance(3, g));
	}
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

int clampColour(float c) { return c <= 0 ? 0 : c >= 1 ? 255 : static_cast<int>(c * 255.0f + 0.5f); }

} // namespace

bool importModel(const std::string& modelPath, std::string& text, std::string& error)
{
	Assimp::Importer importer;
	const aiScene* scene = importer.ReadFile(modelPath, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
	if (!scene || !scene->mRootNode)
	{
		error = importer.GetErrorString();
		return false;
	}
	TiXmlElement root("SCollada");
	root.SetAttribute("version", "0,0,0,773");
	root.SetAttribute("upAxis", 1);

	TiXmlElement cameras("cameras");
	for (unsigned i = 0; i < scene->mNumCameras; ++i)
	{
		const aiCamera* c = scene->mCameras[i];
		TiXmlElement e("SCamera");
		e.SetAttribute("id", c->mName.C_Str());
		e.SetAttribute("fov", number(c->mHorizontalFOV * 180.0f / Pi).c_str());
		e.SetAttribute("aspect", number(c->mAspect).c_str());
		e.SetAttribute("near", number(c->mClipPlaneNear).c_str());
		e.SetAttribute("far", number(c->mClipPlaneFar).c_str());
		cameras.InsertEndChild(e);
	}
	TiXmlElement lights("lights");
	for (unsigned i = 0; i < scene->mNumLights; ++i)
	{
		const aiLight* l = scene->mLights[i];
		const int kind = l->mType == aiLightSource_DIRECTIONAL ? 3 : l->mType == aiLightSource_SPOT ? 2
													  : l->mType == aiLightSource_AMBIENT   ? 0
																						: 1;
		TiXmlElement e("SLight");
		e.SetAttribute("id", l->mName.C_Str());
		e.SetAttribute("kind", kind);
		const std::string colour = std::to_string(clampColour(l->mColorDiffuse.r)) + " " +
								   std::to_string(clampColour(l->mColorDiffuse.g)) + " " +
								   std::to_string(clampColour(l->mColorDiffuse.b)) + " 255";
		e.SetAttribute("color", colour.c_str());
		e.SetAttribute("intensity", 1);
		if (kind == 1 || kind == 2)
		{
			TiXmlElement p("SLightParams");
			const float a[3] = {l->mAttenuationConstant, l->mAttenuationLinear, l->mAttenuationQuadratic};
			p.SetAttribute("attenuation", numbers(a, 3).c_str());
			p.SetAttribute("outerCone", number(l->mAngleOuterCone * 180.0f / Pi).c_str());
			p.SetAttribute("falloff", 1);
			e.InsertEndChild(holding("params", p));
		}
		lights.InsertEndChild(e);
	}
	TiXmlElement images("images");
	TiXmlElement materials("materials");
	int imageCount = 0;
	for (unsigned i = 0; i < scene->mNumMaterials; ++i)
	{
		const aiMaterial* m = scene->mMaterials[i];
		aiString name;
		m->Get(AI_MATKEY_NAME, name);
		TiXmlElement e("SMaterial");
		e.SetAttribute("id", name.length ? name.C_Str() : ("material" + std::to_string(i)).c_str());
		e.SetAttribute("effect", -1);
		TiXmlElement params("parameters");
		aiColor4D diffuse(1, 1, 1, 1);
		m->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
		TiXmlElement colour("SParam");
		colour.SetAttribute("name", "DiffuseColor");
		colour.SetAttribute("valueKind", 15);
		colour.InsertEndChild(holding("value", blob("f32", numbers(&diffuse.r, 4))));
		params.InsertEndChild(colour);
		aiString path;
		if (m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS && path.length)
		{
			const std::string id = "image" + std::to_string(imageCount);
			TiXmlElement img("SImage");
			img.SetAttribute("id", id.c_str());
			img.SetAttribute("file", path.C_Str());
			images.InsertEndChild(img);
			TiXmlElement ref("SSamplerRef");
			ref.InsertEndChild(holding("slot", blob("s32", std::to_string(imageCount))));
			TiXmlElement sampler("SParam");
			sampler.SetAttribute("name", "DiffuseMap");
			sampler.SetAttribute("valueKind", 11);
			sampler.InsertEndChild(holding("value", ref));
			params.InsertEndChild(sampler);
			++imageCount;
		}
		e.InsertEndChild(params);
		materials.InsertEndChild(e);
	}
	TiXmlElement geometries("geometries");
	for (unsigned i = 0; i < scene->mNumMeshes; ++i)
		geometries.InsertEndChild(geometry(scene->mMeshes[i], i));

	TiXmlElement visual("SVisualScene");
	visual.SetAttribute("id", "scene");
	visual.SetAttribute("name", "scene");
	visual.InsertEndChild(holding("nodes", node(scene, scene->mRootNode, 0)));
	TiXmlElement sceneInstance("SInstanceUrl");
	sceneInstance.SetAttribute("url", "#scene");

	for (TiXmlElement* e : {&cameras, &lights, &images, &materials, &geometries})
		if (e->FirstChild())
			root.InsertEndChild(*e);
	root.InsertEndChild(holding("visualScenes", visual));
	root.InsertEndChild(holding("scene", instance(6, sceneInstance)));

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
