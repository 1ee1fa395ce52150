#include "video/driver/InterruptHandler.h"

#include <map>

namespace pelune
{
namespace video
{

namespace
{
std::map<int, IBuffer*>& bufferEntries()
{
	static std::map<int, IBuffer*> entries;
	return entries;
}
} // namespace

InterruptHandler InterruptHandler::m_instance;

void InterruptHandler::AddBOEntry(int id, IBuffer* buffer)
{
	bufferEntries().emplace(id, buffer);
}

void InterruptHandler::RemoveBOEntry(int id)
{
	bufferEntries().erase(id);
}

IBuffer* InterruptHandler::getBOEntry(int id) const
{
	auto it = bufferEntries().find(id);
	return it == bufferEntries().end() ? nullptr : it->second;
}

} // namespace video
} // namespace pelune
