/*
 * Builds movies for tests as swfwrite text and compiles them. The recorder texts define functions
 * that log their own calls; they are passed as actions into the movie text, which the compile step
 * turns into a file.
 */
#include "tests/support/MenuTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

std::string menuTestRecorder(const std::string& name, int params, const std::string& target)
{
	std::vector<std::string> names;
	for (int i = 0; i < params; ++i)
		names.push_back("p" + std::to_string(i));
	return menuTestRecorder(name, names, target);
}

std::string menuTestRecorder(const std::string& name, const std::vector<std::string>& params, const std::string& target)
{
	std::string text = "DefineFunction \"" + name + "\"";
	for (std::size_t i = 0; i < params.size(); ++i)
		text += (i ? "," : " params ") + params[i];
	// The target is pushed twice: the first stays on the stack for the closing SetMember, the
	// second is used up reading the old calls. Calling a two-parameter f with 1 and 2 adds
	// "f(1,2);".
	text += "\nPush \"" + target + "\"\nGetVariable\nPush \"calls\"\nPush \"" + target +
		"\"\nGetVariable\nPush \"calls\"\nGetMember\n";
	text += "Push \"" + name + "(\"\nAdd2\n";
	for (std::size_t i = 0; i < params.size(); ++i)
	{
		if (i)
			text += "Push \",\"\nAdd2\n";
		text += "Push \"" + params[i] + "\"\nGetVariable\nAdd2\n";
	}
	text += "Push \");\"\nAdd2\nSetMember\nEndFunction\n";
	return text;
}

std::string menuTestRecorderMovieText(const std::string& actions, const std::string& size)
{
	// The root's calls is set after the actions, which drops anything they recorded there while
	// running.
	return "movie fws version 8 size " + size + " rate 24 frames 1\ndoaction\n" + actions +
		"Push \"calls\" \"\"\nSetVariable\nStop\nendactions\nshow\nend\n";
}

std::string menuTestCompileMovie(const std::string& stem, const std::string& text)
{
	// The process id keeps parallel test processes apart; within one process a repeated stem
	// overwrites the earlier files.
	const std::string dir = std::string(KV_BINARY_DIR) + "/menus_fixtures/" + std::to_string(::getpid());
	const std::string source = dir + "/" + stem + ".txt";
	const std::string movie = dir + "/" + stem + ".swf";
	if (std::system(("mkdir -p " + dir).c_str()) != 0)
		return std::string();
	std::ofstream(source) << text;
	if (std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + movie).c_str()) != 0)
		return std::string();
	return movie;
}

std::string menuTestNumberedTextTable(unsigned count)
{
	std::string rows = "id:text\tkey:text\ttext:text\n";
	for (unsigned i = 0; i < count; ++i)
		rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\tt" + std::to_string(i) + "\n";
	return rows;
}
