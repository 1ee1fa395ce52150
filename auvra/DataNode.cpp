/*
 * Frees the list behind a node iteratively, reading each link before its node goes.
 */
#include "auvra/DataNode.h"

#include "auvra/AuvraMemory.h"

namespace auvra
{

void DataNode::DropNodes()
{
	DataNode* node = next;
	next = nullptr;
	while (node)
	{
		DataNode* following = node->next;
		AuvraDelete(node);
		node = following;
	}
}

} // namespace auvra
