/*
 * Checks the byte sources that share the kx_file interface: files on disk, growable memory,
 * wrapped caller memory, the buffered window and the zlib inflater. The inflater tests use
 * fixtures made once per suite, where a compressed stream follows a prefix, so each one first
 * moves the source to s_prefix. Sources are stacked: an inflater reads from a file or from a
 * buffered window over memory, and the upper layer is deleted before the one it reads from. Tests
 * that feed damaged streams silence the log callback and put standard_logger back before they end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/zlib_adapter.h"

namespace
{
namespace bytesources {

using namespace swfrt;

std::string readWhole(const std::string& path)
{
	// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
	// string, not an error.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

void quiet(bool, const char*) {}

//! The zlib fixtures, made once by python3's zlib into the build tree.
class SwfZlibStream : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		const std::string dir = std::string(KV_BINARY_DIR) + "/swfrt_fixtures";
		const std::string command = "mkdir -p '" + dir + "' && /usr/bin/python3 '" KV_SOURCE_DIR
									"/tests/fixtures/swfrt_zlib_stream.py' '" + dir + "'";
		ASSERT_EQ(0, std::system(command.c_str()));
		// Set only once the script has succeeded, because path() builds every fixture name from
		// it.
		s_dir = dir;
		s_payload = readWhole(dir + "/swfrt_payload.bin");
		std::ifstream layout(dir + "/swfrt_zlib_layout.txt");
		// The layout file holds two integers parted by white space: the bytes before the stream,
		// then the compressed length.
		layout >> s_prefix >> s_stream;
		ASSERT_GT(s_stream, 3 * 4096) << "the stream spans several input windows";
	}

	static std::string path(const char* name) { return s_dir + "/" + name; }

	static std::string s_dir;
	static std::string s_payload;
	static int s_prefix;
	static int s_stream;
};

std::string SwfZlibStream::s_dir;
std::string SwfZlibStream::s_payload;
int SwfZlibStream::s_prefix = 0;
int SwfZlibStream::s_stream = 0;

// Reads until a call returns zero or less, so a normal end and a failed source look the same here;
// callers tell them apart with get_eof(). The chunk must be positive.
std::string readAll(kx_file* file, int chunk)
{
	std::string out;
	std::vector<char> buffer(static_cast<std::size_t>(chunk));
	for (;;)
	{
		const int got = file->read_bytes(buffer.data(), chunk);
		if (got <= 0)
			break;
		out.append(buffer.data(), static_cast<std::size_t>(got));
	}
	return out;
}

TEST_F(SwfZlibStream, InflaterReadsSeeksBackAndLeavesTheSourceAfterTheStream)
{
	kx_file source(path("swfrt_zlib_stream.bin").c_str(), "rb");
	ASSERT_EQ(kx_file::KX_FILE_NO_ERROR, source.get_error());
	// The inflater starts at the source's current position, so the prefix has to be skipped before
	// it is made.
	source.set_position(s_prefix);
	kx_file* inflater = zlib_adapter::make_inflater(&source);
	ASSERT_NE(nullptr, inflater);

	EXPECT_EQ(s_payload, readAll(inflater, 1000));
	EXPECT_TRUE(inflater->get_eof());
	EXPECT_EQ(static_cast<int>(s_payload.size()), inflater->get_position());

	// Deflate data can only be decoded forwards, so going back to 100 after the end means
	// producing the early output again. The call returns the new position, not a zero status.
	EXPECT_EQ(100, inflater->set_position(100));
	EXPECT_FALSE(inflater->get_eof());
	char bytes[5000];
	ASSERT_EQ(5000, inflater->read_bytes(bytes, 5000));
	EXPECT_EQ(s_payload.substr(100, 5000), std::string(bytes, 5000)) << "the second pass gives the same bytes";
	// A forward seek: the last read ended at 5100, so the 24900 bytes between are decoded and
	// passed over.
	EXPECT_EQ(30000, inflater->set_position(30000));
	ASSERT_EQ(10, inflater->read_bytes(bytes, 10));
	EXPECT_EQ(s_payload.substr(30000, 10), std::string(bytes, 10));
	EXPECT_EQ(static_cast<int>(s_payload.size()), inflater->go_to_end());
	EXPECT_EQ(0, inflater->write_bytes("x", 1));

	EXPECT_EQ(0, inflater->close());
	delete inflater;
	// Input is fetched in blocks and may run past the end of the stream. What was not used has to
	// be given back, or the seven bytes after the stream could not be read from here.
	EXPECT_EQ(s_prefix + s_stream, source.get_position());
	ASSERT_EQ(7, source.read_bytes(bytes, 7));
	EXPECT_EQ("TRAILER", std::string(bytes, 7));
}

TEST_F(SwfZlibStream, InflaterOverABufferedSourceReadsTheSameBytes)
{
	const std::string whole = readWhole(path("swfrt_zlib_stream.bin"));
	// The cast is harmless because a file over caller memory refuses writes. The string must
	// outlive the file, which reads from its buffer.
	kx_file memory(kx_file::memory_buffer, static_cast<int>(whole.size()), const_cast<char*>(whole.data()));
	kx_file* buffered = get_buffered_file(&memory);
	buffered->set_position(s_prefix);
	kx_file* inflater = zlib_adapter::make_inflater(buffered);
	EXPECT_EQ(s_payload, readAll(inflater, 333));
	// There is no close() call here, so deleting the inflater must itself put the buffered source
	// right behind the stream.
	delete inflater;
	EXPECT_EQ(s_prefix + s_stream, buffered->get_position());
	delete buffered;
}

TEST_F(SwfZlibStream, DamagedStreamStopsDeliveringWithoutReachingItsEnd)
{
	register_log_callback(quiet);
	kx_file source(path("swfrt_zlib_corrupt.bin").c_str(), "rb");
	source.set_position(s_prefix);
	kx_file* inflater = zlib_adapter::make_inflater(&source);
	const std::string got = readAll(inflater, 4096);
	EXPECT_LT(got.size(), s_payload.size());
	// The damage lies further on, so the output before it must still be correct.
	EXPECT_EQ(s_payload.substr(0, 1000), got.substr(0, 1000));
	// An end flag that stays false is what tells a broken stream from one that was read to its
	// end.
	EXPECT_FALSE(inflater->get_eof());
	char byte;
	EXPECT_EQ(0, inflater->read_bytes(&byte, 1));
	const int position = inflater->get_position();
	// Seeking forwards needs more output, which a failed stream can't give, so the position stays
	// put and is returned unchanged.
	EXPECT_EQ(position, inflater->set_position(position + 5000));

	kx_file sink(kx_file::memory_buffer);
	EXPECT_EQ(0, sink.copy_from(inflater)) << "a failed inflater ends the copy";
	delete inflater;
	register_log_callback(standard_logger);
}

TEST_F(SwfZlibStream, MutatedStreamsEndCleanly)
{
	register_log_callback(quiet);
	const std::string whole = readWhole(path("swfrt_zlib_stream.bin"));
	// The fixed seed makes the generator give the same numbers in each run, so a failing round can
	// be repeated.
	std::mt19937 random(11);
	for (int round = 0; round < 60; ++round)
	{
		std::string damaged = whole;
		// Rounds make one to four single-bit flips; round 6 makes 1 + 6 % 4 = 3. The index stays
		// within the compressed stream, so the prefix is left whole.
		for (int flips = 1 + round % 4; flips > 0; --flips)
			damaged[s_prefix + random() % static_cast<unsigned>(s_stream)] ^= static_cast<char>(1 << (random() % 8));
		kx_file memory(kx_file::memory_buffer, static_cast<int>(damaged.size()), &damaged[0]);
		memory.set_position(s_prefix);
		kx_file* buffered = get_buffered_file(&memory);
		kx_file* inflater = zlib_adapter::make_inflater(buffered);
		const std::string got = readAll(inflater, 1500);
		// The content can't be predicted after a flip, so only the bookkeeping is compared: the
		// position must equal the bytes delivered.
		EXPECT_EQ(static_cast<int>(got.size()), inflater->get_position()) << round;
		// The target may lie before or after the current position, so both directions are tried on
		// a stream that may have failed.
		inflater->set_position(static_cast<int>(random() % 20000));
		inflater->go_to_end();
		delete inflater;
		delete buffered;
	}
	register_log_callback(standard_logger);
}

TEST(SwfByteSources, MemoryAndStdioBackEndsBehaveAlike)
{
	struct Backend
	{
		const char* name;
		std::function<kx_file*()> open;
	};
	// Factories rather than ready-made files, so each back end is opened only when its turn comes
	// and is owned by the unique_ptr below.
	const Backend backends[] = {
		{"memory", [] { return new (swf::MEMHINT_DEFAULT) kx_file(kx_file::memory_buffer); }},
		{"stdio", [] { return new (swf::MEMHINT_DEFAULT) kx_file(std::tmpfile(), true); }},
	};
	for (const Backend& backend : backends)
	{
		SCOPED_TRACE(backend.name);
		std::unique_ptr<kx_file> file(backend.open());
		ASSERT_EQ(kx_file::KX_FILE_NO_ERROR, file->get_error());
		EXPECT_EQ(11, file->write_bytes("hello world", 11));
		// Five characters and the terminating zero, which is written too. With 11 bytes before and
		// the 6 of "42%-ok" after, which has no terminator, the position becomes 23.
		EXPECT_EQ(6, file->write_string("line\n"));
		EXPECT_EQ(6, file->printf("%d%%-%s", 42, "ok"));
		EXPECT_EQ(23, file->get_position());

		EXPECT_EQ(0, file->set_position(6));
		char text[32] = {};
		EXPECT_EQ(5, file->read_bytes(text, 5));
		EXPECT_STREQ("world", text);
		EXPECT_EQ(11, file->get_position());
		// The delimiter is consumed but neither stored nor counted, so the next read starts at the
		// zero that write_string left.
		EXPECT_EQ(4, file->read_string(text, 32, '\n'));
		EXPECT_STREQ("line", text);
		EXPECT_EQ(0, file->read_string(text, 32, '\0'));
		// The limit counts bytes read: "42%-" uses up all four, and the terminator takes the place
		// of the dash. That is why the next read begins at "ok".
		EXPECT_EQ(-1, file->read_string(text, 4, 'z')) << "no delimiter within 4 bytes";
		EXPECT_STREQ("42%", text);
		EXPECT_EQ(-1, file->read_string(text, 32, 'z')) << "the end before the delimiter";
		EXPECT_STREQ("ok", text);
		EXPECT_TRUE(file->get_eof());

		EXPECT_EQ(0, file->go_to_end());
		EXPECT_EQ(23, file->get_position());
		EXPECT_EQ(0, file->set_position(0));
		membuf all;
		EXPECT_EQ(23, file->copy_to(&all));
		EXPECT_EQ(23, all.size());
		EXPECT_EQ(0, std::memcmp(all.data(), "hello world", 11));

		file->set_position(0);
		// The buffer's size sets how much read_fully asks for; the dots are only there to be
		// overwritten.
		membuf five(static_cast<const void*>("....."), 5);
		EXPECT_EQ(5, file->read_fully(&five));
		EXPECT_EQ(0, std::memcmp(five.data(), "hello", 5));

		file->set_position(0);
		kx_file copy(kx_file::memory_buffer);
		EXPECT_EQ(23, copy.copy_bytes(file.get(), 100)) << "a short source ends the copy";
		file->set_position(6);
		// Copying starts at the source's current position: 23 - 6 = 17 bytes, appended to the 23
		// already there.
		EXPECT_EQ(17, copy.copy_from(file.get()));
		EXPECT_EQ(40, copy.get_position());
		EXPECT_EQ(0, file->close());
		EXPECT_EQ(0, file->read_bytes(text, 1)) << "a closed file reads nothing";
	}
}

TEST(SwfByteSources, MemoryFileClampsSeeksAndCallerDataStaysReadOnly)
{
	kx_file growable(kx_file::memory_buffer);
	growable.write_bytes("abc", 3);
	// A bad seek reports an error and still moves, to the nearest valid position: 0 for a negative
	// target, the size for one that is too large.
	EXPECT_EQ(kx_file::KX_FILE_SEEK_ERROR, growable.set_position(-2));
	EXPECT_EQ(0, growable.get_position());
	EXPECT_EQ(kx_file::KX_FILE_SEEK_ERROR, growable.set_position(9));
	EXPECT_EQ(3, growable.get_position());
	EXPECT_TRUE(growable.get_eof());

	char data[4] = {'w', 'x', 'y', 'z'};
	kx_file wrapped(kx_file::memory_buffer, 4, data);
	// Refused as a whole; the four bytes that would have fitted are not written either.
	EXPECT_EQ(0, wrapped.write_bytes("12345", 5));
	wrapped.go_to_end();
	EXPECT_EQ(4, wrapped.get_position());
	EXPECT_EQ(0, wrapped.write_bytes("1", 1));
	wrapped.set_position(0);
	char out[8] = {};
	EXPECT_EQ(4, wrapped.read_bytes(out, 8));
	EXPECT_STREQ("wxyz", out);
	wrapped.close();
	EXPECT_EQ('w', data[0]) << "closing leaves the caller's bytes alone";
}

TEST(SwfByteSources, FileHooksOpenPathsAndReportAMissingFile)
{
	kx_file missing("no/such/file.swf", "rb");
	EXPECT_EQ(kx_file::KX_FILE_OPEN_ERROR, missing.get_error());
	char byte;
	EXPECT_EQ(0, missing.read_bytes(&byte, 1));
	EXPECT_TRUE(missing.get_eof());

	const std::string name = std::string(KV_BINARY_DIR) + "/swfrt_hooks_file.bin";
	{
		// The inner scope destroys the writer, so the file is closed before it is opened again for
		// reading.
		kx_file out(name.c_str(), "wb");
		ASSERT_EQ(kx_file::KX_FILE_NO_ERROR, out.get_error());
		out.write_bytes("CWS\x0a", 4);
	}
	kx_file in(name.c_str(), "rb");
	char header[4];
	EXPECT_EQ(4, in.read_bytes(header, 4));
	EXPECT_EQ(0, std::memcmp(header, "CWS\x0a", 4));
	EXPECT_EQ(0, in.close());
}

TEST(SwfByteSources, BufferedWindowSeeksInsideAndGoesToTheSourceOutside)
{
	char data[100];
	for (int i = 0; i < 100; ++i)
		data[i] = static_cast<char>(i);
	kx_file source(kx_file::memory_buffer, 100, data);
	kx_file* buffered = get_buffered_file(&source);
	ASSERT_NE(nullptr, buffered);

	char out[64];
	ASSERT_EQ(60, buffered->read_bytes(out, 60));
	EXPECT_EQ(59, out[59]);
	// The source is already at 100 although only 60 bytes were asked for, so its position tells
	// whether a later call touched it.
	EXPECT_EQ(100, source.get_position()) << "one read filled the window";

	EXPECT_EQ(80, buffered->set_position(80));
	EXPECT_EQ(100, source.get_position()) << "inside the window";
	ASSERT_EQ(5, buffered->read_bytes(out, 5));
	EXPECT_EQ(80, out[0]);
	EXPECT_EQ(10, buffered->set_position(10));
	EXPECT_EQ(100, source.get_position());
	ASSERT_EQ(1, buffered->read_bytes(out, 1));
	EXPECT_EQ(10, out[0]);

	// Outside the window the seek goes to the source, and the buffered file takes over the
	// position where that ended up.
	buffered->set_position(150);
	EXPECT_EQ(100, buffered->get_position()) << "the source clamps the seek";
	EXPECT_TRUE(buffered->get_eof());
	EXPECT_EQ(0, buffered->read_bytes(out, 1));
	EXPECT_EQ(0, buffered->write_bytes("x", 1));

	buffered->set_position(0);
	buffered->go_to_end();
	EXPECT_EQ(100, buffered->get_position());
	delete buffered;
	EXPECT_EQ(100, source.get_position()) << "closing the window leaves the source open";
}

TEST(SwfByteSources, BufferedReadsAcrossManyWindows)
{
	std::vector<char> data(10000);
	for (std::size_t i = 0; i < data.size(); ++i)
		data[i] = static_cast<char>(i * 7 + i / 256);
	kx_file source(kx_file::memory_buffer, static_cast<int>(data.size()), data.data());
	kx_file* buffered = get_buffered_file(&source);
	std::string all;
	char chunk[777];
	// 777 does not divide 10000, so the last read is a short one of 676 bytes if the others are
	// full.
	for (int got; (got = buffered->read_bytes(chunk, sizeof(chunk))) > 0;)
		all.append(chunk, static_cast<std::size_t>(got));
	EXPECT_EQ(std::string(data.begin(), data.end()), all);

	EXPECT_EQ(5000, buffered->set_position(5000));
	ASSERT_EQ(3, buffered->read_bytes(chunk, 3));
	EXPECT_EQ(0, std::memcmp(chunk, &data[5000], 3));
	EXPECT_EQ(9000, buffered->set_position(9000));
	ASSERT_EQ(2, buffered->read_bytes(chunk, 2));
	EXPECT_EQ(0, std::memcmp(chunk, &data[9000], 2));
	delete buffered;
}

} // namespace bytesources
} // namespace
