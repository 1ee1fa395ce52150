// kvmodel: the project's own tool for ".bdae" model files. See README.md for the text form.
//   kvmodel build SRC.xml OUT.bdae
//   kvmodel dump IN.bdae [OUT.xml]
//   kvmodel import MODEL.(gltf|glb|obj|dae) OUT.xml
#include <cstdio>
#include <string>
#include <vector>

#include "Builder.h"
#include "Bytes.h"
#include "Dumper.h"
#include "Importer.h"

namespace
{

// Status 2 marks a wrong command line, as opposed to 1 for a command that failed.
int usage()
{
	std::fprintf(stderr, "usage: kvmodel build SRC.xml OUT.bdae | dump IN.bdae [OUT.xml] | import MODEL OUT.xml\n");
	return 2;
}

// Returns the exit status so that main can report and leave in one statement.
int failed(const std::string& message)
{
	std::fprintf(stderr, "kvmodel: %s\n", message.c_str());
	return 1;
}

bool writeText(const std::string& path, const std::string& text)
{
	return kvmodel::writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace

int main(int argc, char** argv)
{
	// The count includes the program name, so 3 is the shortest valid call, a dump with only an
	// input.
	if (argc < 3)
		return usage();
	const std::string command = argv[1];
	std::string error;
	if (command == "build" && argc == 4)
	{
		std::vector<uint8_t> bytes;
		kvmodel::CBuilder builder;
		// The builder is not given the output path; main writes the file only after a successful
		// build.
		if (!builder.build(argv[2], bytes, error))
			return failed(error);
		return kvmodel::writeFile(argv[3], bytes) ? 0 : failed(std::string("cannot write ") + argv[3]);
	}
	if (command == "dump" && (argc == 3 || argc == 4))
	{
		std::vector<uint8_t> bytes;
		if (!kvmodel::readFile(argv[2], bytes))
			return failed(std::string("cannot read ") + argv[2]);
		std::string text;
		kvmodel::CDumper dumper;
		if (!dumper.dump(bytes, text, error))
			return failed(error);
		if (argc == 3)
		{
			// Only the dump goes to stdout, as messages use stderr, so it can be piped.
			std::fputs(text.c_str(), stdout);
			return 0;
		}
		return writeText(argv[3], text) ? 0 : failed(std::string("cannot write ") + argv[3]);
	}
	if (command == "import" && argc == 4)
	{
		std::string text;
		if (!kvmodel::importModel(argv[2], argv[3], text, error))
			return failed(error);
		return writeText(argv[3], text) ? 0 : failed(std::string("cannot write ") + argv[3]);
	}
	// Reached by an unknown command or a wrong number of arguments, such as a build without an
	// output.
	return usage();
}
