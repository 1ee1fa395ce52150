// Animation events from kvmodel-built events records: wrap-aware updates, the last
// dispatched key, frame keys and the default callback.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AllocatedBytes.h"
#include "AnimationFixture.h"
#include "collada/animation/CEventsManager.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// One dispatched event. Elapsed is the time in milliseconds from the key to the end of the update:
// a key at 500 seen by an update ending at 600 gives 100.
struct SSeen
{
	std::string Name;
	s32 Elapsed;
};

void record(const STriggeredEvent& e, void* data) { static_cast<std::vector<SSeen>*>(data)->push_back({e.Name, e.Elapsed}); }

// The key count is fixed at 3, so the times must hold three values and the lists three entries,
// one for each key in order.
std::string events(int encoding, const char* type, const char* times, const std::string& lists)
{
	return "<events><SEvents encoding=\"" + std::to_string(encoding) + "\" keyCount=\"3\"><keys><blob type=\"" + type +
		   "\">" + times + "</blob></keys><nameLists>" + lists + "</nameLists></SEvents></events>";
}

// Makes the list of a single key. Several names in it are several events at the same time.
std::string names(const std::vector<std::string>& n)
{
	std::string s = "<SEventNames><names>";
	for (const std::string& x : n)
		s += "<SText value=\"" + x + "\"/>";
	return s + "</names></SEventNames>";
}

class Events : public animtest::AnimationFixture
{
protected:
	bool loadEvents(const char* name, int encoding, const char* type, const char* times)
	{
		// The middle key carries two names, so passing it alone adds two entries to Seen.
		return load(name, animtest::model("", "", events(encoding, type, times, names({"start"}) + names({"step", "sound"}) + names({"end"}))));
	}
	CEventsManager* manager()
	{
		// The caller owns the manager and must drop it. Events have to be loaded before this is
		// called, since the manager is built on those of the current Db.
		CEventsManager* m = new CEventsManager(Db.getEvents());
		m->EventCallback = &record;
		m->UserData = &Seen;
		return m;
	}
	std::vector<SSeen> Seen;
};

} // namespace

TEST_F(Events, AWrapReportsTheKeysAtTheEndAndAtTheStart)
{
	ASSERT_TRUE(loadEvents("wrap", 4, "s32", "0 500 1000"));
	ASSERT_NE(Db.getEvents(), nullptr);
	CEventsManager* m = manager();
	m->onUpdate(400, 600, 0, 1000);
	ASSERT_EQ(Seen.size(), 2u);
	EXPECT_EQ(Seen[0].Name, "step");
	EXPECT_EQ(Seen[1].Name, "sound") << "names of one key in list order";
	EXPECT_EQ(Seen[1].Elapsed, 100);
	// An update that starts and ends at the same time covers no keys.
	m->onUpdate(600, 600, 0, 1000);
	EXPECT_EQ(Seen.size(), 2u);
	Seen.clear();
	// An end earlier than the start means the time wrapped, so the keys in 900 to 1000 come first
	// and those in 0 to 100 after them. The end key lies 0 + 100 ms back and the start key 100 -
	// 0, hence 100 for both.
	m->onUpdate(900, 100, 0, 1000);
	ASSERT_EQ(Seen.size(), 2u);
	EXPECT_EQ(Seen[0].Name, "end");
	EXPECT_EQ(Seen[0].Elapsed, 100);
	EXPECT_EQ(Seen[1].Name, "start");
	EXPECT_EQ(Seen[1].Elapsed, 100);
	m->drop();
}

TEST_F(Events, AKeyEndingAnUpdateIsNotReportedAgain)
{
	ASSERT_TRUE(loadEvents("ending", 4, "s32", "0 500 1000"));
	CEventsManager* m = manager();
	// The end of an update is inclusive and its start exclusive. The key at 500 is reported here
	// with 0 elapsed, and the next update, starting at 500, skips it.
	m->onUpdate(400, 500, 0, 1000);
	ASSERT_EQ(Seen.size(), 2u);
	EXPECT_EQ(Seen[0].Elapsed, 0);
	m->onUpdate(500, 700, 0, 1000);
	EXPECT_EQ(Seen.size(), 2u);
	Seen.clear();
	m->onUpdate(0, 400);
	EXPECT_TRUE(Seen.empty()) << "the simple form takes keys after its start";
	// Starting at -1 brings the key at 0 inside the interval, where a start of 0 left it out.
	m->onUpdate(-1, 400);
	EXPECT_EQ(Seen.size(), 1u);
	EXPECT_EQ(m->getEventTimeFromEventName("sound"), 500);
	EXPECT_EQ(m->getEventTimeFromEventName("Sound"), -1) << "names compare exactly";
	m->drop();
}

TEST_F(Events, FrameFifteenLiesAt499Point99997Milliseconds)
{
	ASSERT_TRUE(loadEvents("frames", 3, "u16", "0 15 30"));
	CEventsManager* m = manager();
	// Frame 15 lies a fraction below 500 ms, so an update ending at 499 does not reach it and one
	// ending at 500 does. The tiny remainder is cut off, giving 0 elapsed.
	m->onUpdate(400, 499, 0, 1000);
	EXPECT_TRUE(Seen.empty());
	m->onUpdate(400, 500, 0, 1000);
	ASSERT_EQ(Seen.size(), 2u);
	EXPECT_EQ(Seen[0].Elapsed, 0);
	// The time by name is cut to whole milliseconds as well, so it answers 499 although the update
	// had to reach 500.
	EXPECT_EQ(m->getEventTimeFromEventName("step"), 499);
	EXPECT_EQ(m->getEventTimeFromEventName("none"), -1);
	m->drop();
}

TEST_F(Events, TheDefaultCallbackLogsTwoLinesPerEvent)
{
	ASSERT_TRUE(loadEvents("default", 4, "s32", "0 500 1000"));
	// No callback is set here, unlike in manager(), so the default one handles the events.
	CEventsManager* m = new CEventsManager(Db.getEvents());
	test::LogCapture log;
	m->onUpdate(400, 600, 0, 1000);
	EXPECT_TRUE(log.contains("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback", ELL_INFORMATION));
	EXPECT_TRUE(log.contains("sound", ELL_INFORMATION));
	m->drop();
	// A manager without events is allowed and finds no name.
	CEventsManager none(nullptr);
	EXPECT_EQ(none.getEventTimeFromEventName("x"), -1);
}

TEST_F(Events, AHugeKeyCountOfAnUnknownTimeEncodingCostsNothing)
{
	// The keys of time width 0 take no byte of the image, whatever their count says.
	const std::size_t before = animtest::allocatedBytes();
	ASSERT_TRUE(load("widthless", animtest::model("", "", R"(<events><SEvents encoding="0" keyCount="16777215">
<nameLists><SEventNames><names><SText value="x"/></names></SEventNames></nameLists></SEvents></events>)")));
	// The limit is far below even one byte per key, which would be about 16 MB for 16777215 keys.
	EXPECT_LT(animtest::allocatedBytes() - before, 256u * 1024u) << "nothing made per key";
	ASSERT_NE(Db.getEvents(), nullptr);
	// The record itself is kept, but with its count set to zero, so nothing walks over keys that
	// do not exist.
	EXPECT_EQ(Db.getEvents()->KeyCount, 0u);
}

TEST_F(Events, NameListsSharingOneArrayCannotNameMoreThanTheImageHolds)
{
	// 64 keys; the first list names 64 texts, the others one each, until every list is made
	// to share the first one's names: 4096 names from an image of about a thousand bytes.
	std::string times, lists;
	std::vector<std::string> many;
	for (int k = 0; k < 64; ++k)
	{
		// Key k lies at time k, and each time fits the one-byte encoding used below.
		times += std::to_string(k) + " ";
		many.push_back("n" + std::to_string(k));
	}
	lists = names(many);
	for (int k = 1; k < 64; ++k)
		lists += names({"x"});
	const std::string xml = "<events><SEvents encoding=\"1\" keyCount=\"64\"><keys><blob type=\"u8\">" + times +
							"</blob></keys><nameLists>" + lists + "</nameLists></SEvents></events>";
	// As built, the lists name 64 + 63 = 127 texts, which loads normally. The file is changed only
	// after this has been shown.
	ASSERT_TRUE(load("sharednames", animtest::model("", "", xml)));
	ASSERT_NE(Db.getEvents(), nullptr) << "each list with its own names";
	const std::string dir = std::string(KV_BINARY_DIR) + "/data/animtest/";
	const std::string pid = std::to_string(getpid());
	std::ifstream in(dir + "sharednames_" + pid + ".bdae", std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// Gives access to the four bytes at a byte offset as one number, and assigning to it changes
	// the loaded copy of the file. The offset must leave four bytes before the end.
	auto word = [&](std::size_t at) -> u32& { return *reinterpret_cast<u32*>(bytes.data() + at); };
	std::size_t first = 0;
	// Looks for 64 records of 8 bytes whose first words are the counts 64, 1, 1 and so on, the
	// pattern made by the lists above. Zero stands for not found, and the bound keeps all 512
	// bytes inside the file.
	for (std::size_t at = 0; !first && at + 64 * 8 <= bytes.size(); at += 4)
	{
		bool run = word(at) == 64;
		for (std::size_t k = 1; run && k < 64; ++k)
			run = word(at + 8 * k) == 1;
		if (run)
			first = at;
	}
	ASSERT_NE(first, 0u) << "the name lists in the built file";
	for (std::size_t k = 1; k < 64; ++k)
	{
		// Each later list takes over the first one's count and its second word, so all 64 refer to
		// the same 64 names: 64 * 64 = 4096.
		word(first + 8 * k) = 64;
		word(first + 8 * k + 4) = word(first + 4);
	}
	// The stream is a temporary that closes at the end of this statement, so the file is complete
	// before the database opens it.
	std::ofstream(dir + "shared_" + pid + ".bdae", std::ios::binary)
		.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	test::LogCapture log;
	Db = CColladaDatabase(("animtest/shared_" + pid + ".bdae").c_str(), &CColladaDatabase::DefaultFactory);
	// The file still opens; only its events are refused.
	ASSERT_NE(Db.getFile(), nullptr);
	EXPECT_EQ(Db.getEvents(), nullptr);
	EXPECT_TRUE(log.contains("naming more than it holds", ELL_WARNING)) << log.text();
}

TEST_F(Events, NamesOutsideTheImageDropTheEvents)
{
	// Loading succeeds although the events record is bad, so the rest of a model stays usable.
	ASSERT_TRUE(load("badevents", animtest::model("", "", R"(<events><SEvents encoding="4" keyCount="3">
<at offset="12" x32="0x7fffff00"/></SEvents></events>)")));
	EXPECT_EQ(Db.getEvents(), nullptr) << "key times outside the image";
}
