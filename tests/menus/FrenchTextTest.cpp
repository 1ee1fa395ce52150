// The French the player reads: every text of the French tables (texts, item names, skill
// names, and their parts) is written with its accents, in letters the screens' font holds.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
namespace frenchtext
{

struct Line
{
	std::string where;
	std::string text;
};

//! The text rows of a table source: comment lines and the header left out.
void readRows(const std::filesystem::path& file, std::vector<Line>& out)
{
	std::ifstream in(file);
	ASSERT_TRUE(in) << file;
	std::string line;
	bool header = true;
	for (int number = 1; std::getline(in, line); ++number)
	{
		if (line.empty() || line[0] == '#')
			continue;
		if (header)
		{
			header = false;
			continue;
		}
		out.push_back({file.filename().string() + ":" + std::to_string(number), line});
	}
}

//! Every French table the game shows, with its parts.
std::vector<Line> frenchRows()
{
	std::vector<Line> rows;
	const std::filesystem::path tables = std::filesystem::path(KV_SOURCE_DIR) / "content" / "tables";
	for (const char* name : {"TEXT_VALUE_FR", "ITEM_TEXT_FR", "SKILL_NAME_FR"})
	{
		readRows(tables / (std::string(name) + ".tsv"), rows);
		const std::filesystem::path parts = tables / (std::string(name) + ".d");
		if (!std::filesystem::is_directory(parts))
			continue;
		std::vector<std::filesystem::path> files;
		for (const auto& entry : std::filesystem::directory_iterator(parts))
			if (entry.path().extension() == ".tsv")
				files.push_back(entry.path());
		std::sort(files.begin(), files.end());
		for (const auto& file : files)
			readRows(file, rows);
	}
	return rows;
}

//! The code points of a UTF-8 text; false at a malformed sequence.
bool decode(const std::string& text, std::vector<unsigned>& out)
{
	for (std::size_t k = 0; k < text.size();)
	{
		const unsigned char lead = static_cast<unsigned char>(text[k]);
		const int size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
		if (size == 0 || k + size > text.size())
			return false;
		unsigned code = size == 1 ? lead : lead & (size == 2 ? 0x1Fu : size == 3 ? 0x0Fu : 0x07u);
		for (int i = 1; i < size; ++i)
		{
			const unsigned char next = static_cast<unsigned char>(text[k + i]);
			if ((next & 0xC0) != 0x80)
				return false;
			code = (code << 6) | (next & 0x3Fu);
		}
		out.push_back(code);
		k += size;
	}
	return true;
}

//! The words of a text, lower-cased: runs of letters, an accented letter counting as one.
std::vector<std::string> words(const std::string& text)
{
	std::vector<std::string> out;
	std::string word;
	for (char c : text)
	{
		const unsigned char u = static_cast<unsigned char>(c);
		if (u >= 0x80 || std::isalpha(u))
		{
			word += static_cast<char>(u < 0x80 ? std::tolower(u) : u);
			continue;
		}
		if (!word.empty())
			out.push_back(word);
		word.clear();
	}
	if (!word.empty())
		out.push_back(word);
	return out;
}

//! French words that are never right without their accents: the plain letters stand in for
//! the accented ones.
const std::set<std::string> kStandIns = {"epee", "epees", "defense", "defenses", "eleve", "equipe", "equipement",
	"experience", "pres", "apres", "tres", "deja", "crete", "clairiere", "quete", "quetes", "competence",
	"competences", "recompense", "resultat", "arrivee", "ecran", "ecrite", "eclat", "eclats", "etre", "ete", "fumee",
	"premiere", "derniere", "deuxieme", "troisieme", "cinquieme", "numero", "numeros", "doree", "ecoule", "echo",
	"malefice", "pietinement", "eboulis", "crecerelle", "tresor", "chevres", "connait", "reussie", "annees", "debut",
	"arrieres", "voila", "ecoutez", "accelerer", "abimee", "aeronef", "piece", "pieces", "etal", "recu", "pre",
	"possede", "reglages", "camera", "controle", "cote", "degats", "legers", "legere", "chene", "ether", "demo",
	"allies", "progres", "deg", "mene", "leve", "releve", "repete", "visee", "sure", "ciree", "protege", "barriere",
	"envoyes", "propose", "vide", "tire", "garde", "porte", "joue", "tombe"};
//! Of those, the ones that are also right words as they stand, checked only where French
//! needs the accent: after these words.
const std::set<std::string> kOnlyAfter = {"propose", "vide", "tire", "garde", "porte", "joue", "tombe", "sure"};
const std::set<std::string> kAccentAfter = {"a", "ont", "est", "sont", "avoir", "de", "rien", "membre", "plus"};

//! Phrases whose "a" is the preposition "à".
const char* const kPlainA[] = {" a travers", " a nouveau", " a gauche", " a droite", " a l'ouest", " a l'est",
	"tour a tour", " a prendre", " a vous", " a toi", " a deux", " a la lueur", "jusqu'a", "grace a", " a son etal"};

} // namespace frenchtext
} // namespace

// No word of the French tables stands in plain letters for its accented spelling ("epee" for
// "épée", "Defense" for "Défense", "a travers" for "à travers").
TEST(FrenchText, EveryWordIsWrittenWithItsAccents)
{
	using namespace frenchtext;
	const std::vector<Line> rows = frenchRows();
	ASSERT_GT(rows.size(), 150u) << "the French tables and their parts are read";
	for (const Line& row : rows)
	{
		const std::vector<std::string> said = words(row.text);
		for (std::size_t i = 0; i < said.size(); ++i)
		{
			if (!kStandIns.count(said[i]))
				continue;
			if (kOnlyAfter.count(said[i]) && (i == 0 || !kAccentAfter.count(said[i - 1])))
				continue;
			ADD_FAILURE() << row.where << ": \"" << said[i] << "\" lacks its accents in: " << row.text;
		}
		std::string lower = " " + row.text;
		std::transform(lower.begin(), lower.end(), lower.begin(),
			[](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
		for (const char* phrase : kPlainA)
			EXPECT_EQ(std::string::npos, lower.find(phrase)) << row.where << ": \"" << phrase << "\" in: " << row.text;
	}
}

// Every character of the French tables is well-formed UTF-8 and has a glyph in the font the
// screens draw French with (Vera).
TEST(FrenchText, EveryCharacterHasAGlyphInTheScreensFont)
{
	using namespace frenchtext;
	FT_Library library = nullptr;
	ASSERT_EQ(0, FT_Init_FreeType(&library));
	FT_Face face = nullptr;
	ASSERT_EQ(0, FT_New_Face(library, (std::string(KV_ASSET_DIR) + "/Vera.ttf").c_str(), 0, &face));
	std::set<unsigned> accented;
	for (const Line& row : frenchRows())
	{
		std::vector<unsigned> codes;
		EXPECT_TRUE(decode(row.text, codes)) << row.where << " is not UTF-8";
		for (unsigned code : codes)
		{
			if (code == '\t')
				continue;
			EXPECT_NE(0u, FT_Get_Char_Index(face, code)) << row.where << ": U+" << std::hex << code;
			if (code >= 0x80)
				accented.insert(code);
		}
	}
	// é è ê à ç ô î û ù É at least.
	EXPECT_GE(accented.size(), 10u) << "the French tables carry their accents";
	FT_Done_Face(face);
	FT_Done_FreeType(library);
}
