/*
 * Exercises two logging layers: the process-wide os::Printer, which hands lines to whichever
 * logger is installed, and CLogger, which filters by level, offers a line to an optional event
 * receiver and prints it unless absorbed. Results are read from captured standard output, from the
 * lines a test::LogCapture records, or from the local Receiver. The installed logger is shared by
 * the whole process, so a capture has to hand it back when it ends; the last test checks this for
 * several orders of destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CLogger.h"
#include "core/IEventReceiver.h"
#include "core/os.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace
{

// Keeps text and level of the events in arrival order; Absorb is the value returned to the logger
// and decides whether the line is still printed.
struct Receiver : public IEventReceiver
{
	bool onEvent(const SEvent& e) override
	{
		EXPECT_EQ(e.EventType, EET_LOG_TEXT_EVENT);
		Texts.push_back(e.LogEvent.Text);
		Levels.push_back(e.LogEvent.Level);
		return Absorb;
	}
	bool Absorb = true;
	std::vector<std::string> Texts;
	std::vector<ELOG_LEVEL> Levels;
};

TEST(Printer, WithoutALoggerLogLinesAreDropped)
{
	// Precondition for the rest: a logger still installed by another test would receive these
	// lines, so stop here if there is one.
	ASSERT_EQ(os::Printer::getLogger(), nullptr);
	EXPECT_EQ(os::Printer::getLogLevel(), ELL_NONE);
	CaptureStdout();
	os::Printer::log("dropped", ELL_ERROR);
	os::Printer::logf(ELL_ERROR, "dropped %d", 1);
	os::Printer::log(L"dropped", ELL_ERROR);
	os::Printer::setLogLevel(ELL_INFORMATION);
	EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(Printer, PrintAlwaysReachesStandardOutputWithANewline)
{
	test::LogCapture log;
	CaptureStdout();
	os::Printer::print("step %d of %s", 3, "init");
	EXPECT_EQ(GetCapturedStdout(), "step 3 of init\n");
	EXPECT_TRUE(log.lines().empty());
}

TEST(Printer, ForwardsEveryFormToTheLogger)
{
	test::LogCapture log;
	os::Printer::log("plain", ELL_WARNING);
	os::Printer::log("text", "hint", ELL_ERROR);
	os::Printer::log(L"wide", ELL_INFORMATION);
	os::Printer::logf("value %d", 7);
	os::Printer::logf(ELL_WARNING, "%s=%u", "key", 9u);
	// Raised only after the five lines are sent, so the two information lines cannot be filtered
	// out by it.
	os::Printer::setLogLevel(ELL_WARNING);
	EXPECT_EQ(os::Printer::getLogLevel(), ELL_WARNING);
	ASSERT_EQ(log.lines().size(), 5u);
	const char* texts[] = {"plain", "text: hint", "wide", "value 7", "key=9"};
	const ELOG_LEVEL levels[] = {ELL_WARNING, ELL_ERROR, ELL_INFORMATION, ELL_INFORMATION, ELL_WARNING};
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_EQ(log.lines()[i].Text, texts[i]);
		EXPECT_EQ(log.lines()[i].Level, levels[i]);
	}
}

TEST(CLogger, FiltersByLevelAndPrintsTextLiterally)
{
	CLogger* logger = new CLogger(nullptr);
	EXPECT_EQ(logger->getLogLevel(), ELL_INFORMATION);
	logger->setLogLevel(ELL_WARNING);
	CaptureStdout();
	logger->log("hidden", ELL_INFORMATION);
	// log() must not treat its text as a format: the %d comes out unchanged, while logf() below
	// expands its own.
	logger->log("shown %d", ELL_ERROR);
	logger->logf(ELL_INFORMATION, "hidden %d", 1);
	logger->logf(ELL_WARNING, "n=%d", 42);
	logger->log("a", "b", ELL_ERROR);
	// 0x141 keeps 0x41, which is 'A', hence "wAz"; the z ends the hex escape because it is no hex
	// digit.
	logger->log(L"w\x141z", L"h", ELL_ERROR); // each wide character cut to its low byte
	logger->log(L"wide", ELL_WARNING);
	EXPECT_EQ(GetCapturedStdout(), "shown %d\nn=42\na: b\nwAz: h\nwide\n");
	logger->drop();
}

TEST(CLogger, ReceiverGetsLogEventsAndMayAbsorbThem)
{
	Receiver receiver;
	CLogger* logger = new CLogger(&receiver);
	CaptureStdout();
	logger->log("absorbed", ELL_WARNING);
	logger->logf(ELL_ERROR, "formatted %03d", 5);
	// From here the receiver still records, but the lines are printed as well. The two earlier
	// lines reach only the receiver, and the one after setReceiver(nullptr) reaches only standard
	// output.
	receiver.Absorb = false;
	logger->log("passed on", ELL_INFORMATION);
	logger->logf(ELL_INFORMATION, "also %s", "printed");
	logger->setReceiver(nullptr);
	logger->log("no receiver", ELL_INFORMATION);
	EXPECT_EQ(GetCapturedStdout(), "passed on\nalso printed\nno receiver\n");
	EXPECT_EQ(receiver.Texts, (std::vector<std::string>{"absorbed", "formatted 005", "passed on", "also printed"}));
	EXPECT_EQ(receiver.Levels, (std::vector<ELOG_LEVEL>{ELL_WARNING, ELL_ERROR, ELL_INFORMATION, ELL_INFORMATION}));
	logger->drop();
}

TEST(CLogger, LongFormattedLinesAreCutForTheReceiver)
{
	Receiver receiver;
	CLogger* logger = new CLogger(&receiver);
	const std::string big(5000, 'x');
	logger->logf(ELL_INFORMATION, "%s", big.c_str());
	ASSERT_EQ(receiver.Texts.size(), 1u);
	EXPECT_EQ(receiver.Texts[0], std::string(3997, 'x'));
	logger->drop();
}

} // namespace

// A capture replaced before its successor is gone (unique_ptr::reset makes the new one first)
// must not leave the process logger pointing at a freed capture.
TEST(LogCapture, ACaptureReplacedOutOfOrderLeavesTheLoggerValid)
{
	ILogger* const before = os::Printer::getLogger();
	{
		std::unique_ptr<test::LogCapture> capture(new test::LogCapture());
		// The second capture installs itself while the first is alive, so the first one's
		// destructor must leave the newer logger in place.
		capture.reset(new test::LogCapture());
		os::Printer::log("reaches the second capture", ELL_WARNING);
		EXPECT_TRUE(capture->contains("reaches the second capture"));
	}
	EXPECT_EQ(os::Printer::getLogger(), before);

	// Three nested, the middle one ends first: the last one hands back to the first.
	test::LogCapture* first = new test::LogCapture();
	test::LogCapture* middle = new test::LogCapture();
	test::LogCapture* last = new test::LogCapture();
	// With middle gone, last must no longer hand back to it, or the next log line would use freed
	// memory.
	delete middle;
	delete last;
	os::Printer::log("reaches the first capture", ELL_WARNING);
	EXPECT_TRUE(first->contains("reaches the first capture"));
	delete first;
	EXPECT_EQ(os::Printer::getLogger(), before);
}
