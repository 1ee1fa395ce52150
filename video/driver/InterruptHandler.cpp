/*
 * Holds two maps keyed by id, one of borrowed buffers and one of owned texture records, which the
 * methods share whichever InterruptHandler object they are called on. A buffer must be
 * unregistered before it is destroyed, since the reload and delete loops call through the stored
 * pointers.
 */
#include "video/driver/InterruptHandler.h"

#include <memory>

#include "video/driver/IBuffer.h"

namespace pelune
{
namespace video
{

namespace
{

// Being function-local, the map is built on first use, so registration works even during static
// initialisation.
InterruptHandler::TVBOList& bufferEntries()
{
	static InterruptHandler::TVBOList entries;
	return entries;
}

std::map<int, std::unique_ptr<InterruptHandler::TRData> >& textureEntries()
{
	static std::map<int, std::unique_ptr<InterruptHandler::TRData> > entries;
	return entries;
}

} // namespace

InterruptHandler InterruptHandler::m_instance;

void InterruptHandler::AddBOEntry(int id, IBuffer* buffer) { bufferEntries().emplace(id, buffer); }

void InterruptHandler::RemoveBOEntry(int id) { bufferEntries().erase(id); }

IBuffer* InterruptHandler::GetBOBuffer(int id) const
{
	auto it = bufferEntries().find(id);
	return it == bufferEntries().end() ? nullptr : it->second;
}

const InterruptHandler::TVBOList& InterruptHandler::getBOEntries() const { return bufferEntries(); }

void InterruptHandler::ReloadBOBuffers()
{
	for (auto& entry : bufferEntries())
		entry.second->BindImplWithForce();
}

void InterruptHandler::DeleteBOBuffers()
{
	for (auto& entry : bufferEntries())
		entry.second->UnBindImplWithForce();
}

void InterruptHandler::AddTextureEntry(int id) { textureEntries().emplace(id, std::unique_ptr<TRData>(new TRData)); }

void InterruptHandler::RemoveTextureEntry(int id)
{
	auto it = textureEntries().find(id);
	if (it == textureEntries().end())
		return;
	// Object is a raw pointer that erasing the record would not free; the erase does release the
	// record's Reference.
	delete it->second->Object;
	textureEntries().erase(it);
}

InterruptHandler::TRData* InterruptHandler::GetTextureResumeData(int id) const
{
	auto it = textureEntries().find(id);
	return it == textureEntries().end() ? nullptr : it->second.get();
}

} // namespace video
} // namespace pelune
