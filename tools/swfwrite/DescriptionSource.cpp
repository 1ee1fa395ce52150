/*
 * Expands a description file into the flat list of lines that the writers consume. Reading a file
 * passes its raw lines to lines, which copies ordinary ones to Out and acts on include, define and
 * use; include and use lead back into lines, so both nest freely up to a shared depth. Template
 * bodies stay as raw text until a use fills in the parameters, and only then are they split into
 * words. Each line keeps the number and file it was written in, so that messages point at the
 * source text.
 */
#include "DescriptionSource.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{

// Counts includes and uses together; the movie's own file is not counted, so the 33rd level fails.
const int s_maxNesting = 32;

std::string folderOf(const std::string& path)
{
	// "a/b.txt" gives "a" and "b.txt" gives ".". For "/b.txt" the result is empty, which still
	// works because the caller adds the slash.
	const std::size_t slash = path.rfind('/');
	return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool isNameStart(char c)
{
	return isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c)
{
	return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

//! "name=value" of a parameter list, or "name=" followed by a quoted word as its value ("name="
//! alone is the empty value); false for a word that is not of that form.
bool keywordValue(const std::vector<std::string>& words, std::size_t& at, std::string& name, std::string& value)
{
	// Moves at forward only when the next word serves as the quoted value, and leaves name and
	// value untouched when it returns false; define depends on that.
	const std::string& w = words[at];
	const std::size_t eq = w.find('=');
	if (isQuoted(w) || eq == std::string::npos || eq == 0)
		return false;
	for (std::size_t i = 0; i < eq; ++i)
		if (!isNameChar(w[i]))
			return false;
	name = w.substr(0, eq);
	if (eq + 1 < w.size())
		value = w.substr(eq + 1);
	else if (at + 1 < words.size() && isQuoted(words[at + 1]))
		value = text(words[++at]);
	else
		value.clear();
	return true;
}

} // namespace

std::vector<DescriptionLine> DescriptionSource::read(const std::string& path)
{
	// Out, Templates and Expansions are not reset, so a second read on one object would add to the
	// results of the first.
	file(path, nullptr);
	return Out;
}

void DescriptionSource::enter(const DescriptionLine& where)
{
	// Callers lower Depth again after the nested call. The failing path needs no such step, as
	// fail ends the program.
	if (++Depth > s_maxNesting)
		fail(where, "includes and templates nest more than " + std::to_string(s_maxNesting) + " deep");
}

void DescriptionSource::file(const std::string& path, const DescriptionLine* from)
{
	char resolved[PATH_MAX];
	struct stat st;
	std::ifstream in(path);
	// Opening a directory can succeed as a stream, hence the test for a regular file. The resolved
	// path makes different spellings of one file compare equal below.
	if (!in || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !::realpath(path.c_str(), resolved))
	{
		if (from)
			fail(*from, "cannot read " + path);
		std::fprintf(stderr, "swfwrite: cannot read %s\n", path.c_str());
		std::exit(1);
	}
	const std::string absolute = resolved;
	// Open holds the chain of files being read right now. It is empty for the movie's own file, so
	// from is not null whenever a match is found.
	for (const std::string& open : Open)
		if (open == absolute)
			fail(*from, "include cycle: " + path);
	// A file included twice is listed once, although its lines are put in place both times.
	bool known = false;
	for (const std::string& f : Files)
		known = known || f == absolute;
	if (!known)
		Files.push_back(absolute);

	// The whole file is read up front because define walks ahead in this list by index.
	std::vector<RawLine> raw;
	std::string textLine;
	for (int n = 1; std::getline(in, textLine); ++n)
		raw.push_back({n, textLine});
	Open.push_back(absolute);
	lines(raw, sourceIndex(path), folderOf(path));
	Open.pop_back();
}

void DescriptionSource::lines(const std::vector<RawLine>& raw, int source, const std::string& folder)
{
	for (std::size_t at = 0; at < raw.size(); ++at)
	{
		// The words are split from text whose parameters are already replaced, so a parameter may
		// even supply the command word.
		DescriptionLine line = {raw[at].Number, splitWords(raw[at].Text), source};
		if (line.Words.empty())
			continue;
		const std::string& cmd = line.Words[0];
		if (cmd == "include")
		{
			if (line.Words.size() != 2)
				fail(line, "include takes one file");
			const std::string name = text(line.Words[1]);
			enter(line);
			// With folder "a/b" the name "c.txt" becomes "a/b/c.txt", while a name starting with
			// '/' is used as it is.
			file(!name.empty() && name[0] == '/' ? name : folder + "/" + name, &line);
			--Depth;
		}
		else if (cmd == "define")
			define(line, raw, at, folder);
		else if (cmd == "enddefine")
			fail(line, "enddefine without define");
		else if (cmd == "use")
			use(line);
		else
			Out.push_back(line);
	}
}

void DescriptionSource::define(const DescriptionLine& head, const std::vector<RawLine>& raw, std::size_t& at,
	const std::string& folder)
{
	if (head.Words.size() < 2 || isQuoted(head.Words[1]))
		fail(head, "define takes a template name");
	// Names are unique across the whole movie, included files too, so a file that defines a
	// template cannot be included twice.
	const std::string& name = head.Words[1];
	if (Templates.count(name))
		fail(head, "template " + name + " is defined twice");
	Template t;
	t.Source = head.Source;
	t.Folder = folder;
	for (std::size_t i = 2; i < head.Words.size(); ++i)
	{
		std::string param = head.Words[i], value;
		// param starts as the whole word and is replaced by the part before '=' only on success. A
		// quoted default is a word of its own, and i moves past it here.
		const bool withDefault = keywordValue(head.Words, i, param, value);
		if (param.empty() || !isNameStart(param[0]))
			fail(head, "not a parameter name: " + param);
		for (char c : param)
			if (!isNameChar(c))
				fail(head, "not a parameter name: " + param);
		for (const std::string& p : t.Params)
			if (p == param)
				fail(head, "parameter " + param + " is named twice");
		t.Params.push_back(param);
		if (withDefault)
			t.Defaults[param] = value;
	}
	for (++at; at < raw.size(); ++at)
	{
		// Split only to look at the first word. The body keeps the raw text, since substitute
		// needs the quotes and spacing as written. at ends on enddefine, and the loop in lines
		// steps past it.
		const std::vector<std::string> words = splitWords(raw[at].Text);
		if (!words.empty() && words[0] == "enddefine")
		{
			Templates[name] = t;
			return;
		}
		if (!words.empty() && words[0] == "define")
			fail({raw[at].Number, words, head.Source}, "a template cannot define another");
		t.Body.push_back(raw[at]);
	}
	fail(head, "missing enddefine");
}

void DescriptionSource::use(const DescriptionLine& line)
{
	if (line.Words.size() < 2)
		fail(line, "use takes a template name");
	const auto found = Templates.find(line.Words[1]);
	if (found == Templates.end())
		fail(line, "unknown template " + line.Words[1]);
	// The reference stays valid while the body expands: an include in it may define further
	// templates, but std::map does not move its elements, and a name cannot be redefined.
	const Template& t = found->second;
	std::map<std::string, std::string> values;
	std::size_t positional = 0;
	for (std::size_t i = 2; i < line.Words.size(); ++i)
	{
		std::string name, value;
		// A copy, so that a word which is not a known parameter consumes nothing and is taken
		// whole as a positional value: "x=1" is passed on as text if there is no parameter x.
		std::size_t next = i;
		if (keywordValue(line.Words, next, name, value) && std::count(t.Params.begin(), t.Params.end(), name) > 0)
		{
			values[name] = value;
			i = next;
			continue;
		}
		if (positional >= t.Params.size())
			fail(line, "too many values for template " + line.Words[1]);
		// Named values do not advance positional: with parameters A and B, "use T B=2 7" puts 7 in
		// A.
		values[t.Params[positional++]] = text(line.Words[i]);
	}
	// Goes up with every use in the movie, nested ones included, so a body can build distinct
	// names from it. No parameter can be called "@".
	values["@"] = std::to_string(++Expansions);
	// A default may use the parameters before it.
	for (const std::string& p : t.Params)
		if (!values.count(p))
		{
			// Defaults are filled in parameter order, so with W=3 a default H=$(W*2) becomes 6. A
			// later parameter is visible here only if the use line gave it a value.
			const auto d = t.Defaults.find(p);
			if (d == t.Defaults.end())
				fail(line, "template " + line.Words[1] + " needs a value for " + p);
			values[p] = substitute(d->second, values, line);
		}

	// Lines keep the numbers, source and folder of the definition, so errors and relative includes
	// refer to the template's file and not to the place of use.
	std::vector<RawLine> expanded;
	for (const RawLine& body : t.Body)
		expanded.push_back({body.Number, substitute(body.Text, values, {body.Number, {"use"}, t.Source})});
	// Also stops a template that uses itself, which would otherwise expand without end.
	enter(line);
	lines(expanded, t.Source, t.Folder);
	--Depth;
}

std::string DescriptionSource::substitute(const std::string& text, const std::map<std::string, std::string>& values,
	const DescriptionLine& where) const
{
	std::string out;
	bool quoted = false;
	for (std::size_t i = 0; i < text.size(); ++i)
	{
		const char c = text[i];
		// The rest is a comment and is copied unchanged, so a '$' in it cannot fail as an unknown
		// parameter.
		if (!quoted && c == '#' && (i == 0 || isspace(static_cast<unsigned char>(text[i - 1]))))
			return out + text.substr(i);
		// Copies the pair as it stands, so an escaped quote does not close the text and an escaped
		// '$' is not replaced.
		if (quoted && c == '\\' && i + 1 < text.size())
		{
			out += text.substr(i++, 2);
			continue;
		}
		// A quote opens only at the start of the text or after whitespace, because splitWords
		// treats one inside a bare word as an ordinary character.
		if (c == '"' && (quoted || i == 0 || isspace(static_cast<unsigned char>(text[i - 1]))))
			quoted = !quoted;
		if (c != '$' || i + 1 >= text.size())
		{
			out += c;
			continue;
		}
		std::string value;
		const char n = text[i + 1];
		if (n == '$')
			value = "$", ++i;
		else if (n == '@')
			value = values.at("@"), ++i;
		else if (n == '(' || n == '{')
		{
			// The first closing bracket ends the expression, so parentheses cannot nest.
			const std::size_t close = text.find(n == '(' ? ')' : '}', i + 2);
			if (close == std::string::npos)
				fail(where, std::string("missing ") + (n == '(' ? ")" : "}") + " after $" + n);
			const std::string inner = text.substr(i + 2, close - i - 2);
			if (n == '(')
				value = std::to_string(arithmetic(inner, values, where));
			else if (!values.count(inner))
				fail(where, "unknown parameter " + inner);
			else
				value = values.at(inner);
			i = close;
		}
		else if (isNameStart(n))
		{
			// Takes the longest name: "$widthX" looks up widthX, while "${width}X" looks up width.
			std::size_t end = i + 1;
			while (end < text.size() && isNameChar(text[end]))
				++end;
			const std::string name = text.substr(i + 1, end - i - 1);
			if (!values.count(name))
				fail(where, "unknown parameter " + name);
			value = values.at(name);
			i = end - 1;
		}
		else
		{
			out += c;
			continue;
		}
		// Inside quotes the value stays one quoted text.
		for (char v : value)
		{
			// Escapes are added only inside quotes; elsewhere a value with spaces becomes several
			// words. The inserted value is not scanned again for '$'.
			if (quoted && (v == '"' || v == '\\'))
				out += '\\';
			out += v;
		}
	}
	return out;
}

long DescriptionSource::operand(const std::string& word, const std::map<std::string, std::string>& values,
	const DescriptionLine& where) const
{
	std::string digits = word;
	if (!word.empty() && isNameStart(word[0]))
	{
		// A parameter's text must itself be a whole number; it is not evaluated as an expression.
		if (!values.count(word))
			fail(where, "unknown parameter " + word);
		digits = values.at(word);
	}
	char* end = nullptr;
	const long v = std::strtol(digits.c_str(), &end, 0);
	if (digits.empty() || *end)
		fail(where, "not a whole number in $(...): " + digits);
	return v;
}

long DescriptionSource::arithmetic(const std::string& expr, const std::map<std::string, std::string>& values,
	const DescriptionLine& where) const
{
	// Terms joined by + and -, each a product of operands; an operand may carry a sign.
	long sum = 0, product = 1;
	// join is the operator in front of the current product, applied once the product is complete.
	// For "2+3*-4" sum becomes 2, product goes to 3 and then -12, and the result is -10.
	char join = '+';
	std::size_t i = 0;
	auto skip = [&] {
		while (i < expr.size() && isspace(static_cast<unsigned char>(expr[i])))
			++i;
	};
	for (;;)
	{
		skip();
		long sign = 1;
		// Signs may pile up, each minus flipping the result, so "--2" is 2.
		while (i < expr.size() && (expr[i] == '-' || expr[i] == '+'))
			sign = expr[i++] == '-' ? -sign : sign, skip();
		const std::size_t from = i;
		// The '.' is taken along so that "2.5" reaches operand as one word and is refused as not
		// whole.
		while (i < expr.size() && (isNameChar(expr[i]) || expr[i] == '.'))
			++i;
		if (from == i)
			fail(where, "missing operand in $(" + expr + ")");
		product *= sign * operand(expr.substr(from, i - from), values, where);
		skip();
		if (i < expr.size() && expr[i] == '*')
		{
			// Goes on without touching sum, which is what makes '*' bind tighter than '+' and '-'.
			++i;
			continue;
		}
		sum += join == '+' ? product : -product;
		product = 1;
		if (i == expr.size())
			return sum;
		if (expr[i] != '+' && expr[i] != '-')
			fail(where, std::string("unknown operator ") + expr[i] + " in $(" + expr + ")");
		join = expr[i++];
	}
}
