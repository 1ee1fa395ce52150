/*
 * Joins equal vertices by turning all that a vertex carries into one list of floats and looking
 * that list up in a map. The first vertex with a given list is kept, and later ones are pointed at
 * it. Two tables carry the result: kept gives the old index of each new vertex, joined the new
 * index of each old one. Faces, bone weights, target arrays and the mesh's own arrays are then
 * rewritten from these tables, in place.
 */
#include "VertexJoin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <assimp/mesh.h>

namespace kvmodel
{

namespace
{

namespace vertexjoin
{

typedef std::vector<float> Key;
typedef std::vector<std::vector<std::pair<unsigned, float> > > Influences;

void put(Key& key, const aiVector3D* values, unsigned v)
{
	// An absent array adds nothing. That cannot shift one key against another, because an array is
	// absent for all vertices of the mesh at once.
	if (values)
		key.insert(key.end(), {values[v].x, values[v].y, values[v].z});
}

void put(Key& key, const aiColor4D* values, unsigned v)
{
	if (values)
		key.insert(key.end(), {values[v].r, values[v].g, values[v].b, values[v].a});
}

//! What the vertex carries in the mesh or in one of its targets; both have these arrays.
template <class Mesh> void describe(Key& key, const Mesh* m, unsigned v)
{
	put(key, m->mVertices, v);
	put(key, m->mNormals, v);
	put(key, m->mTangents, v);
	put(key, m->mBitangents, v);
	for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set)
		put(key, m->mColors[set], v);
	for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set)
		put(key, m->mTextureCoords[set], v);
}

//! Per vertex its (bone, weight) pairs, ordered by bone.
Influences influences(const aiMesh* m)
{
	Influences out(m->mNumVertices);
	for (unsigned b = 0; b < m->mNumBones; ++b)
		for (unsigned k = 0; k < m->mBones[b]->mNumWeights; ++k)
		{
			const aiVertexWeight& w = m->mBones[b]->mWeights[k];
			if (w.mVertexId < m->mNumVertices)
				out[w.mVertexId].push_back(std::make_pair(b, w.mWeight));
		}
	for (auto& list : out)
		std::sort(list.begin(), list.end());
	return out;
}

Key vertexKey(const aiMesh* m, const Influences& bones, unsigned v)
{
	Key key;
	describe(key, m, v);
	// The number of influences goes first, as the list varies in length and target values follow
	// it; otherwise a weight could line up with a coordinate.
	key.push_back(static_cast<float>(bones[v].size()));
	for (const auto& w : bones[v])
		key.insert(key.end(), {static_cast<float>(w.first), w.second});
	for (unsigned t = 0; t < m->mNumAnimMeshes; ++t)
		describe(key, m->mAnimMeshes[t], v);
	return key;
}

//! Whether every face and every target names only vertices of the mesh.
bool consistent(const aiMesh* m)
{
	for (unsigned t = 0; t < m->mNumAnimMeshes; ++t)
		if (m->mAnimMeshes[t]->mNumVertices != m->mNumVertices)
			return false;
	for (unsigned f = 0; f < m->mNumFaces; ++f)
		for (unsigned k = 0; k < m->mFaces[f].mNumIndices; ++k)
			if (m->mFaces[f].mIndices[k] >= m->mNumVertices)
				return false;
	return true;
}

//! Keeps the listed elements of the array, in that order.
template <class T> void keep(T*& values, const std::vector<unsigned>& kept)
{
	// Assimp frees these arrays with delete[], so the replacement must come from new[].
	if (!values)
		return;
	T* out = new T[kept.size()];
	for (std::size_t k = 0; k < kept.size(); ++k)
		out[k] = values[kept[k]];
	delete[] values;
	values = out;
}

template <class Mesh> void keepVertices(Mesh* m, const std::vector<unsigned>& kept)
{
	keep(m->mVertices, kept);
	keep(m->mNormals, kept);
	keep(m->mTangents, kept);
	keep(m->mBitangents, kept);
	for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set)
		keep(m->mColors[set], kept);
	for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set)
		keep(m->mTextureCoords[set], kept);
	m->mNumVertices = static_cast<unsigned>(kept.size());
}

//! A joined vertex has the same influences as each of its sources: its first source's stand.
void keepWeights(aiBone* bone, const std::vector<unsigned>& kept, const std::vector<unsigned>& joined)
{
	std::vector<aiVertexWeight> weights;
	for (unsigned k = 0; k < bone->mNumWeights; ++k)
	{
		const aiVertexWeight& w = bone->mWeights[k];
		// With vertices A B A C, kept is 0 1 3 and joined is 0 1 0 2. The weight of old vertex 2
		// is dropped, as kept[joined[2]] is 0, and that of old vertex 3 moves to 2. Without this
		// test a joined vertex would collect its influences several times.
		if (w.mVertexId < joined.size() && kept[joined[w.mVertexId]] == w.mVertexId)
			weights.push_back(aiVertexWeight(joined[w.mVertexId], w.mWeight));
	}
	delete[] bone->mWeights;
	bone->mWeights = new aiVertexWeight[weights.size()];
	std::copy(weights.begin(), weights.end(), bone->mWeights);
	bone->mNumWeights = static_cast<unsigned>(weights.size());
}

} // namespace vertexjoin

} // namespace

unsigned joinIdenticalVertices(aiMesh* m)
{
	using namespace vertexjoin;
	// A mesh whose faces or targets disagree with its vertices is left for the build's checks.
	if (!m->mVertices || !consistent(m))
		return m->mNumVertices;
	const Influences bones = influences(m);
	std::map<Key, unsigned> first;
	std::vector<unsigned> kept, joined(m->mNumVertices);
	for (unsigned v = 0; v < m->mNumVertices; ++v)
	{
		const Key key = vertexKey(m, bones, v);
		// A NaN compares false with everything, which breaks the ordering std::map relies on, so
		// such keys are neither looked up nor stored.
		const bool number = std::none_of(key.begin(), key.end(), [](float x) { return std::isnan(x); });
		const auto found = number ? first.find(key) : first.end();
		if (found != first.end())
		{
			joined[v] = found->second;
			continue;
		}
		joined[v] = static_cast<unsigned>(kept.size());
		if (number)
			first.emplace(key, joined[v]);
		kept.push_back(v);
	}
	// Nothing was joined, so the mesh keeps its arrays untouched.
	if (kept.size() == m->mNumVertices)
		return m->mNumVertices;
	for (unsigned f = 0; f < m->mNumFaces; ++f)
		for (unsigned k = 0; k < m->mFaces[f].mNumIndices; ++k)
			m->mFaces[f].mIndices[k] = joined[m->mFaces[f].mIndices[k]];
	for (unsigned b = 0; b < m->mNumBones; ++b)
		keepWeights(m->mBones[b], kept, joined);
	for (unsigned t = 0; t < m->mNumAnimMeshes; ++t)
		keepVertices(m->mAnimMeshes[t], kept);
	keepVertices(m, kept);
	return m->mNumVertices;
}

} // namespace kvmodel
