#ifndef AUVRA_DATANODE_H
#define AUVRA_DATANODE_H

#include <cstdint>

namespace auvra
{

//! One "data" chunk of a WAV file: where its 8-byte header starts and its data size.
struct DataNode
{
	int32_t position;
	uint32_t size;
	DataNode* next;

	//! Frees every node after this one; this node is left to the caller.
	void DropNodes();
};

} // namespace auvra

#endif
