/*
 * Checks how a shadow grid is loaded from a file and how its cells are read, by cell index or by
 * coordinates from 0 to 1. A script writes the grid files once for the whole suite, and each test
 * loads some of them into a grid of its own. Lookups answer 255 where there is no cell, and a load
 * that fails leaves the grid as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/world/CShadowGridMap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;

namespace
{

// The grids are written by Python's struct module, not by our own code, into a folder of
// this test process.
class ShadowGridFiles : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The folder must exist first, as its path goes into the command; the single quotes keep a
		// path with spaces in one piece for the shell.
		Folder.reset(new test::OwnFolder(KV_BINARY_DIR "/fixtures/sgm"));
		const std::string cmd =
			"/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/sgm_fixtures.py '" + Folder->path() + "'";
		Made = std::system(cmd.c_str()) == 0;
	}
	static void TearDownTestSuite() { Folder.reset(); }

	// A fatal failure here keeps the test body from running, so no test reads files that were not
	// written.
	void SetUp() override { ASSERT_TRUE(Made) << "the .sgm fixture script failed"; }

	static std::string path(const char* name) { return Folder->file(name); }

	static std::unique_ptr<test::OwnFolder> Folder;
	static bool Made;
};

std::unique_ptr<test::OwnFolder> ShadowGridFiles::Folder;
bool ShadowGridFiles::Made = false;

TEST_F(ShadowGridFiles, TwoBitCellsOfTheFourByTwoGrid)
{
	CShadowGridMap grid;
	grid.CreateSGM(path("grid2.sgm").c_str());
	ASSERT_EQ(grid.GetWidth(), 4u);
	ASSERT_EQ(grid.GetHeight(), 2u);
	const int expected[2][4] = {{3, 2, 1, 0}, {0, 1, 2, 3}};
	for (unsigned y = 0; y < 2; ++y)
		for (unsigned x = 0; x < 4; ++x)
			EXPECT_EQ(grid.GetValue_xy(x, y), expected[y][x]) << x << "," << y;
	// 0.5 x 4 = 2 and 0.5 x 2 = 1, so this reads cell (2, 1).
	EXPECT_EQ(grid.GetValue_uv(0.5f, 0.5f), 2);
	EXPECT_EQ(grid.GetValue_uv(0.0f, 0.0f), 3);
	EXPECT_EQ(grid.GetValue_uv(-0.3f, -2.0f), 3) << "negative coordinates become cell 0";
}

TEST_F(ShadowGridFiles, CellsThatSpanBytes)
{
	CShadowGridMap three;
	three.CreateSGM(path("grid3.sgm").c_str());
	// At 3 bits a cell, cell 2 takes bits 6 to 8 and crosses into the second byte; its neighbours
	// must stay 0.
	EXPECT_EQ(three.GetValue_xy(2, 0), 7);
	EXPECT_EQ(three.GetValue_xy(1, 0), 0);
	EXPECT_EQ(three.GetValue_xy(3, 0), 0);
	EXPECT_EQ(three.GetValue_xy(7, 0), 0);

	CShadowGridMap twelve;
	twelve.CreateSGM(path("grid12.sgm").c_str());
	// Two cells of 12 bits share the middle one of three bytes.
	EXPECT_EQ(twelve.GetValue_xy(0, 0), 0xABC);
	EXPECT_EQ(twelve.GetValue_xy(1, 0), 0xDEF);

	CShadowGridMap trailing;
	trailing.CreateSGM(path("trailing.sgm").c_str());
	EXPECT_EQ(trailing.GetValue_xy(0, 0), 0x5A) << "bytes after the cells are ignored";
}

TEST_F(ShadowGridFiles, EveryLookupAnswers255WithoutAGrid)
{
	CShadowGridMap grid;
	EXPECT_EQ(grid.GetValue_xy(0, 0), 255);
	EXPECT_EQ(grid.GetValue_uv(0.5f, 0.5f), 255);
	grid.CreateSGM(path("missing.sgm").c_str());
	grid.CreateSGM(nullptr);
	EXPECT_EQ(grid.GetValue_xy(0, 0), 255);
}

TEST_F(ShadowGridFiles, LookupsOutsideTheGridAnswer255)
{
	CShadowGridMap grid;
	grid.CreateSGM(path("grid2.sgm").c_str());
	// X needs its own check: 0 x 4 + 4 taken as a plain index would land on cell (0, 1), which
	// holds 0.
	EXPECT_EQ(grid.GetValue_xy(4, 0), 255);
	EXPECT_EQ(grid.GetValue_xy(0, 2), 255);
	EXPECT_EQ(grid.GetValue_xy(0xFFFFFFFFu, 0xFFFFFFFFu), 255);
	EXPECT_EQ(grid.GetValue_uv(1.0f, 0.0f), 255);
	EXPECT_EQ(grid.GetValue_uv(0.0f, 1.0f), 255);
	EXPECT_EQ(grid.GetValue_uv(1e30f, 1e30f), 255);
}

// A refused file leaves the grid loaded before it in place, as a level without its own file
// keeps the grid of the level before.
TEST_F(ShadowGridFiles, RefusedFilesKeepTheEarlierGrid)
{
	const struct
	{
		const char* name;
		const char* message;
	} refused[] = {
		{"version2.sgm", "version 2"},
		{"short-header.sgm", "header cut short"},
		{"short-cells.sgm", "announced"},
		{"wrapping.sgm", "announced"},
		{"oversized.sgm", "announced"},
		{"overflowing.sgm", "too large"},
	};
	for (const auto& r : refused)
	{
		CShadowGridMap grid;
		grid.CreateSGM(path("grid2.sgm").c_str());
		// Starts after the good load, so only the refused file's messages are searched.
		test::LogCapture log;
		grid.CreateSGM(path(r.name).c_str());
		EXPECT_TRUE(log.contains(r.message, ELL_WARNING)) << r.name << ": " << log.text();
		EXPECT_EQ(grid.GetWidth(), 4u) << r.name;
		EXPECT_EQ(grid.GetHeight(), 2u) << r.name;
		EXPECT_EQ(grid.GetBitsPerCell(), 2u) << r.name;
		EXPECT_EQ(grid.GetValue_xy(0, 0), 3) << r.name;
		EXPECT_EQ(grid.GetValue_xy(3, 1), 3) << r.name;
	}
}

TEST_F(ShadowGridFiles, ALaterFileReplacesTheGrid)
{
	CShadowGridMap grid;
	grid.CreateSGM(path("grid2.sgm").c_str());
	grid.CreateSGM(path("grid12.sgm").c_str());
	EXPECT_EQ(grid.GetWidth(), 2u);
	EXPECT_EQ(grid.GetValue_xy(1, 0), 0xDEF);
	// Cell (2, 0) existed in the first grid, which was 4 wide; the new width of 2 must now rule it
	// out.
	EXPECT_EQ(grid.GetValue_xy(2, 0), 255);
}

} // namespace
