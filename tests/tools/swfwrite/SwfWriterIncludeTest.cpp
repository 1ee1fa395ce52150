// The writer's shared parts: included files and templates. An expanded movie must be the very
// bytes of the same movie written out by hand; a bad include or template stops the writer
// with a message that names the file and line.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SwfWriterTestSupport.h"

namespace
{

//! The folder the support writes this process's movies into; included files go there too.
std::string includeFolder()
{
	// This must stay the same path that fixtureBase in the support builds, because the movies are
	// written there and their include lines name files relative to the movie.
	const std::string dir = std::string(KV_BINARY_DIR) + "/swfwrite_fixtures/" + std::to_string(::getpid());
	// mkdir -p also succeeds when the folders exist, so this helper can be called any number of
	// times, and the first call makes parts/ before a file is put into it.
	std::system(("mkdir -p " + dir + "/parts").c_str());
	return dir;
}

void includeWrite(const std::string& name, const std::string& text)
{
	// The stream is a temporary, closed at the end of the statement, so the whole text is on disk
	// before the writer is started.
	std::ofstream(includeFolder() + "/" + name) << text;
}

//! The movie written from each text, read back ("" when the writer refused it).
std::string includeMovie(const std::string& name, const std::string& text)
{
	std::string path;
	// A refused movie gives the same "" as an unreadable file, so callers must rule out "" before
	// they compare two movies.
	if (swfwritetest::writeSwf(name, text, &path) != 0)
		return "";
	return swfwritetest::readFile(path);
}

} // namespace

TEST(SwfWriterInclude, NestedIncludesAndTemplatesGiveTheBytesOfTheHandWrittenMovie)
{
	// parts/shapes.txt includes colours.txt beside it; the movie includes parts/shapes.txt.
	includeWrite("parts/colours.txt", "define red_box id\nshape id $id rect 0,200,0,100 fill 255,0,0 edges 200,0;0,100;-200,0;0,-100\nenddefine\n");
	// A default may use an earlier parameter: h=$w makes the first box 10 by 10, so its edges are
	// 10*20=200, and w=7 in the second gives 7*20=140 both ways. The $unused after the # names no
	// parameter and must not be taken as an unknown one.
	includeWrite("parts/shapes.txt",
		"include colours.txt\n"
		"define box id depth x y w=10 h=$w name=box\n"
		"shape id $id type 3 rect 0,$(w*20),0,$(h*20) fill 0,0,255,255 edges $(w*20),0;0,$(h*20);-$(w*20),0;0,-$(h*20)\n"
		"place2 depth $depth id $id name \"$name\" matrix $(x*20),$(y*20)  # $unused in a comment\n"
		"enddefine\n");
	// Values without a name fill the parameters in order, so "box 2 1 3 4" is id 2, depth 1, x 3,
	// y 4, which gives matrix 60,80. The quoted name has a space after its = and quotes inside it,
	// and must still arrive as one value within the template's own quotes.
	const std::string expanded = includeMovie("include_expanded",
		"movie fws size 0,2000,0,2000\n"
		"include parts/shapes.txt\n"
		"use red_box 1\n"
		"use box 2 1 3 4\n"
		"use box 3 2 5 6 w=7 name= \"a \\\"quoted\\\" name\"\n"
		"show\nend\n");
	const std::string flat = includeMovie("include_flat",
		"movie fws size 0,2000,0,2000\n"
		"shape id 1 rect 0,200,0,100 fill 255,0,0 edges 200,0;0,100;-200,0;0,-100\n"
		"shape id 2 type 3 rect 0,200,0,200 fill 0,0,255,255 edges 200,0;0,200;-200,0;0,-200\n"
		"place2 depth 1 id 2 name \"box\" matrix 60,80\n"
		"shape id 3 type 3 rect 0,140,0,140 fill 0,0,255,255 edges 140,0;0,140;-140,0;0,-140\n"
		"place2 depth 2 id 3 name \"a \\\"quoted\\\" name\" matrix 100,120\n"
		"show\nend\n");
	// Two refused movies would both be "" and compare equal, so one of them has to be known to
	// hold bytes.
	ASSERT_FALSE(flat.empty());
	EXPECT_EQ(swfwritetest::hex(std::vector<uint8_t>(flat.begin(), flat.end())),
		swfwritetest::hex(std::vector<uint8_t>(expanded.begin(), expanded.end())));
}

TEST(SwfWriterInclude, ParameterForms)
{
	// Each template line expands into the flat line; both are frame labels, so a difference
	// shows in the label tag.
	const struct
	{
		// Expressions bind * tighter than + and -: with a=5, 2+3*4-a is 2+12-5=9, and with a=3,
		// -a*-2+0x10 is 6+16=22.
		const char* define;
		// Only the first = splits a name from its value, so a=b=c gives a the value b=c. A named
		// value may skip a parameter with a default: b=z leaves a at x. Defaults are worked out
		// after the given values are known, so a=5 turns b=$(a+1) into 6.
		const char* use;
		// $$ gives one dollar sign, and $@ gives a number that grows with each use, so two uses of
		// the same template give n1 and n2.
		const char* flat;
	} cases[] = {
		{"define t a b\nlabel $a-${b}x\nenddefine", "use t 1 2", "label 1-2x"},
		{"define t a\nlabel $(2+3*4-a)\nenddefine", "use t 5", "label 9"},
		{"define t a\nlabel $(-a*-2+0x10)\nenddefine", "use t 3", "label 22"},
		{"define t a=1 b=$(a+1)\nlabel $a.$b\nenddefine", "use t a=5", "label 5.6"},
		{"define t a=x b=y\nlabel $a$b\nenddefine", "use t b=z", "label xz"},
		{"define t\nlabel cost$$\nenddefine", "use t", "label cost$"},
		{"define t\nlabel n$@\nenddefine", "use t\nuse t", "label n1\nlabel n2"},
		{"define t a\nlabel \"$a\"\nenddefine", "use t \"two words\"", "label \"two words\""},
		{"define t a\nlabel $a\nenddefine", "use t a=b=c", "label b=c"},
		{"define u a\nlabel <$a>\nenddefine\ndefine t a\nuse u $(a*2)\nenddefine", "use t 4", "label <8>"},
	};
	// Every case at once: the expanded movie, then the flat one.
	std::vector<std::string> texts;
	// Each case adds two texts, so the expanded movie has an even index and its flat partner the
	// odd one after it; the loop below steps by two and relies on this.
	for (const auto& c : cases)
	{
		texts.push_back(std::string("movie fws\n") + c.define + "\n" + c.use + "\nshow\nend\n");
		texts.push_back(std::string("movie fws\n") + c.flat + "\nshow\nend\n");
	}
	const std::vector<int> statuses = swfwritetest::writeSwfs("param_forms", texts);
	for (std::size_t i = 0; i < texts.size(); i += 2)
	{
		SCOPED_TRACE(texts[i]);
		// Both must have succeeded before the files are compared, since two missing files read as
		// equal empty strings.
		ASSERT_EQ(0, statuses[i]);
		ASSERT_EQ(0, statuses[i + 1]);
		// writeSwfs adds the index of the text to the name, so the first pair is in
		// param_forms0.swf and param_forms1.swf.
		const std::string at = includeFolder() + "/param_forms";
		EXPECT_EQ(swfwritetest::readFile(at + std::to_string(i + 1) + ".swf"),
			swfwritetest::readFile(at + std::to_string(i) + ".swf"));
	}
}

TEST(SwfWriterInclude, BadIncludesAndTemplatesStopTheWriterWithTheirPlace)
{
	includeWrite("parts/broken.txt", "# a part with a fault on line 3\n\nshape id 70000 rect 0,1,0,1 fill 1,2,3 edges 1,0\n");
	includeWrite("parts/loop_a.txt", "include loop_b.txt\n");
	includeWrite("parts/loop_b.txt", "\ninclude loop_a.txt\n");
	const std::string parts = includeFolder() + "/parts/";
	const struct
	{
		const char* movie;
		std::string message;
	} cases[] = {
		{"movie fws\ninclude parts/missing.txt\nend\n",
			"swfwrite: line 2: cannot read " + includeFolder() + "/parts/missing.txt\n"},
		{"movie fws\ninclude parts/broken.txt\nend\n",
			"swfwrite: " + parts + "broken.txt: line 3: a character id lies from 0 to 65535: 70000\n"},
		{"movie fws\ninclude parts/loop_a.txt\nend\n",
			"swfwrite: " + parts + "loop_b.txt: line 2: include cycle: " + parts + "loop_a.txt\n"},
		{"movie fws\ninclude\nend\n", "swfwrite: line 2: include takes one file\n"},
		{"movie fws\n\ninclude parts\nend\n", "swfwrite: line 3: cannot read " + includeFolder() + "/parts\n"},
		{"movie fws\nuse nothing\nend\n", "swfwrite: line 2: unknown template nothing\n"},
		{"movie fws\ndefine t a\nlabel $b\nenddefine\nuse t 1\nend\n", "swfwrite: line 3: unknown parameter b\n"},
		{"movie fws\ndefine t a\nlabel $a\nenddefine\nuse t 1 2\nend\n", "swfwrite: line 5: too many values for template t\n"},
		{"movie fws\ndefine t a b\nlabel $a\nenddefine\nuse t 1\nend\n",
			"swfwrite: line 5: template t needs a value for b\n"},
		{"movie fws\ndefine t\nenddefine\ndefine t\nenddefine\nend\n", "swfwrite: line 4: template t is defined twice\n"},
		{"movie fws\ndefine t a a\nenddefine\nend\n", "swfwrite: line 2: parameter a is named twice\n"},
		{"movie fws\ndefine t 9a\nenddefine\nend\n", "swfwrite: line 2: not a parameter name: 9a\n"},
		{"movie fws\ndefine t\nlabel x\n", "swfwrite: line 2: missing enddefine\n"},
		{"movie fws\nenddefine\n", "swfwrite: line 2: enddefine without define\n"},
		{"movie fws\ndefine t\ndefine u\nenddefine\nenddefine\n", "swfwrite: line 3: a template cannot define another\n"},
		{"movie fws\ndefine t a\nlabel $(a/2)\nenddefine\nuse t 4\n", "swfwrite: line 3: unknown operator / in $(a/2)\n"},
		{"movie fws\ndefine t a\nlabel $(a+)\nenddefine\nuse t 4\n", "swfwrite: line 3: missing operand in $(a+)\n"},
		{"movie fws\ndefine t a\nlabel $(a+1\nenddefine\nuse t 4\n", "swfwrite: line 3: missing ) after $(\n"},
		{"movie fws\ndefine t a\nlabel $(a)\nenddefine\nuse t x\n", "swfwrite: line 3: not a whole number in $(...): x\n"},
		{"movie fws\ndefine t\nuse t\nenddefine\nuse t\n", "swfwrite: line 3: includes and templates nest more than 32 deep\n"},
	};
	int i = 0;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.movie);
		// The whole error stream is compared, so extra output fails as well. The counter gives
		// each movie files of its own.
		EXPECT_EQ(c.message, swfwritetest::writerMessage("include_refused" + std::to_string(i++), c.movie));
	}
}

TEST(SwfWriterInclude, TheDepfileNamesEveryFileReadOnce)
{
	// Including two.txt twice in a row is no cycle, but a depfile that listed every include would
	// name it twice.
	includeWrite("parts/one.txt", "include two.txt\ninclude two.txt\n");
	includeWrite("parts/two.txt", "# nothing but a comment\n");
	const std::string base = includeFolder() + "/depfile_movie";
	std::ofstream(base + ".txt") << "movie fws\ninclude parts/one.txt\nshow\nend\n";
	// The command is built here because the support's helpers have no way to pass --depfile.
	const std::string command = std::string(KV_BINARY_DIR) + "/swfwrite --depfile " + base + ".d " + base + ".txt " +
		base + ".swf";
	ASSERT_EQ(0, std::system(command.c_str()));
	char resolved[4096];
	// The depfile names its inputs by resolved path but its target as given on the command line,
	// so only the inputs are compared against the folder with its links followed.
	ASSERT_NE(nullptr, ::realpath(includeFolder().c_str(), resolved));
	const std::string dir = resolved;
	EXPECT_EQ(base + ".swf: " + dir + "/depfile_movie.txt " + dir + "/parts/one.txt " + dir + "/parts/two.txt\n",
		swfwritetest::readFile(base + ".d"));
}
