#ifndef KV_TOOLS_SWFWRITE_DESCRIPTIONSOURCE_H
#define KV_TOOLS_SWFWRITE_DESCRIPTIONSOURCE_H

#include <map>
#include <string>
#include <vector>

#include "DescriptionLine.h"

//! Reads a movie description and the parts it shares with other movies: `include FILE`
//! puts the lines of another file in place (a path relative to the including file's folder),
//! `define NAME [PARAM ...] [PARAM=DEFAULT ...]` ... `enddefine` keeps a template and
//! `use NAME [VALUE ...] [PARAM=VALUE ...]` puts its lines in place with the parameters
//! replaced ($name or ${name}; $(a+b-2*c) for integer arithmetic over numbers and
//! parameters; $@ the number of the expansion, counted from 1; $$ a dollar sign).
class DescriptionSource
{
public:
	//! The expanded lines of the file; a missing file, an include cycle, an unknown template
	//! or parameter stops the writer with a message.
	std::vector<DescriptionLine> read(const std::string& path);
	//! Every file read, the movie's own first.
	const std::vector<std::string>& files() const { return Files; }

private:
	struct RawLine
	{
		int Number;
		std::string Text;
	};
	struct Template
	{
		std::vector<std::string> Params;
		std::map<std::string, std::string> Defaults;
		std::vector<RawLine> Body;
		int Source;
		std::string Folder;
	};

	void file(const std::string& path, const DescriptionLine* from);
	void lines(const std::vector<RawLine>& raw, int source, const std::string& folder);
	void define(const DescriptionLine& head, const std::vector<RawLine>& raw, std::size_t& at, const std::string& folder);
	void use(const DescriptionLine& line);
	std::string substitute(const std::string& text, const std::map<std::string, std::string>& values,
		const DescriptionLine& where) const;
	long arithmetic(const std::string& expr, const std::map<std::string, std::string>& values,
		const DescriptionLine& where) const;
	long operand(const std::string& word, const std::map<std::string, std::string>& values,
		const DescriptionLine& where) const;
	void enter(const DescriptionLine& where);

	std::vector<DescriptionLine> Out;
	std::vector<std::string> Files;
	std::vector<std::string> Open;
	std::map<std::string, Template> Templates;
	int Depth = 0;
	int Expansions = 0;
};

#endif
