// Loads fuzzed bytes as a ".bdae" resource, streamed and checked in place, and walks what
// the database answers.

#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CResFileManager.h"
#include "core/io/IReadFile.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

void walk(const CColladaDatabase& db)
{
	db.getNode("root");
	u32 kinds = 255;
	db.find("shared", kinds);
	db.getAnimationSegment(5);
	const void* out = nullptr;
	db.getDefaultValue("root", 12, &out, nullptr);
	for (int i = 0; i < 4; ++i)
	{
		if (const SMaterial* m = db.getMaterial(i))
			db.getText(m->Id);
		db.getGeometry(i);
		db.getVisualScene(i);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static CResFileManager* manager = new CResFileManager(nullptr, nullptr);
	manager->resetFlags();
	for (int inPlace = 0; inPlace < 2; ++inPlace)
	{
		// Aligned like the engine's own allocations.
		char* copy = new char[size + 8];
		if (size)
			std::memcpy(copy, data, size);
		io::IReadFile* file =
			io::createMemoryReadFile(copy, static_cast<long>(size), inPlace ? "memory.bdae" : "stream.bdae", true);
		{
			CColladaDatabase db(file, inPlace != 0, &CColladaDatabase::DefaultFactory);
			walk(db);
		}
		file->drop();
	}
	manager->unloadAll();
	CResFileManager::resetStatics();
	return 0;
}
