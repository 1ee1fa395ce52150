// fontgen: draws the engine's built-in GUI font, a 128 x 128 four-bit Windows bitmap in
// which marker pixels frame every glyph cell, from a monospace TrueType face.
//
//   fontgen FACE.ttf OUT.bmp [OUT.cpp]
//
// Cells are 6 x 8 pixels on a 7 x 9 grid (18 by 14). Cell n is character 32 + n for
// n < 225; cells 225 to 246 are the skin's icons. Each cell's upper-left pixel carries the
// upper-left marker colour and the pixel diagonally past its lower-right corner the
// lower-right marker; the first three pixels of the top row give the marker and
// background colours. With OUT.cpp the bitmap's bytes are also written as C++ source.

#include <cstdio>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

const int Side = 128;
const int CellWidth = 6;
const int CellHeight = 8;
const int PitchX = CellWidth + 1;
const int PitchY = CellHeight + 1;
const int Columns = Side / PitchX;
const int Characters = 225;
const int Baseline = 6;

// Palette indices.
const unsigned char Background = 0;
const unsigned char UpperLeftMarker = 1;
const unsigned char LowerRightMarker = 2;
const unsigned char Ink = 4;

// The skin's icons in sprite order 225 to 246.
const char* const Icons[22][CellHeight] = {
	{"......", ".#####", ".#####", ".#...#", ".#...#", ".#...#", ".#####", "......"}, // maximize
	{"......", "...###", "...#.#", ".###.#", ".#.###", ".#.#..", ".###..", "......"}, // restore
	{"......", ".#...#", "..#.#.", "...#..", "..#.#.", ".#...#", "......", "......"}, // close
	{"......", "......", "......", "......", "......", ".####.", ".####.", "......"}, // minimize
	{"......", "......", "...#..", "..###.", ".#####", "......", "......", "......"}, // cursor up
	{"......", "......", ".#####", "..###.", "...#..", "......", "......", "......"}, // cursor down
	{"......", "....#.", "...##.", "..###.", "...##.", "....#.", "......", "......"}, // cursor left
	{"......", "..#...", "..##..", "..###.", "..##..", "..#...", "......", "......"}, // cursor right
	{"......", ".....#", "....#.", ".#.#..", "..#...", "......", "......", "......"}, // check box checked
	{"......", "......", ".#####", "..###.", "...#..", "......", "......", "......"}, // drop down
	{"......", "......", "......", "...#..", "..###.", "......", "......", "......"}, // small cursor up
	{"......", "......", "......", "..###.", "...#..", "......", "......", "......"}, // small cursor down
	{"......", "......", "..##..", ".####.", ".####.", "..##..", "......", "......"}, // radio button checked
	{"......", "....#.", "...##.", "..###.", "...##.", "....#.", "......", "......"}, // more left
	{"......", "..#...", "..##..", "..###.", "..##..", "..#...", "......", "......"}, // more right
	{"......", "......", "...#..", "..###.", ".#####", "......", "......", "......"}, // more up
	{"......", "......", ".#####", "..###.", "...#..", "......", "......", "......"}, // more down
	{"......", ".....#", "....#.", "...#.#", "..#.#.", ".#.#.#", "......", "......"}, // window resize
	{"......", "...#..", "...#..", ".#####", "...#..", "...#..", "......", "......"}, // expand
	{"......", "......", "......", ".#####", "......", "......", "......", "......"}, // collapse
	{"......", ".###..", ".#.##.", ".#..#.", ".#..#.", ".#..#.", ".####.", "......"}, // file
	{"......", "......", ".##...", ".#####", ".#...#", ".#...#", ".#####", "......"}, // directory
};

struct Image
{
	unsigned char Pixels[Side][Side];

	Image() { std::memset(Pixels, Background, sizeof(Pixels)); }

	// Ink stays inside the cell and never covers its upper-left marker.
	void ink(int cell, int x, int y)
	{
		if (x < 0 || y < 0 || x >= CellWidth || y >= CellHeight || (x == 0 && y == 0))
			return;
		Pixels[cellY(cell) + y][cellX(cell) + x] = Ink;
	}
	static int cellX(int cell) { return (cell % Columns) * PitchX; }
	static int cellY(int cell) { return (cell / Columns) * PitchY; }
};

bool isControl(unsigned long c) { return c < 32 || (c >= 127 && c < 160); }

void drawCharacter(Image& image, FT_Face face, int cell, unsigned long c)
{
	if (isControl(c) || FT_Get_Char_Index(face, c) == 0)
		return;
	if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
		return;
	const FT_Bitmap& b = face->glyph->bitmap;
	const int left = 1 + face->glyph->bitmap_left;
	const int top = Baseline - face->glyph->bitmap_top;
	for (unsigned row = 0; row < b.rows; ++row)
		for (unsigned col = 0; col < b.width; ++col)
		{
			const unsigned char* line = b.buffer + static_cast<long>(row) * b.pitch;
			bool on = false;
			if (b.pixel_mode == FT_PIXEL_MODE_MONO)
				on = (line[col >> 3] & (0x80 >> (col & 7))) != 0;
			else if (b.pixel_mode == FT_PIXEL_MODE_GRAY)
				on = line[col] >= 128;
			if (on)
				image.ink(cell, left + static_cast<int>(col), top + static_cast<int>(row));
		}
}

void drawIcon(Image& image, int cell, const char* const* rows)
{
	for (int y = 0; y < CellHeight; ++y)
		for (int x = 0; x < CellWidth; ++x)
			if (rows[y][x] == '#')
				image.ink(cell, x, y);
}

void markCells(Image& image, int count)
{
	for (int cell = 0; cell < count; ++cell)
	{
		const int x = Image::cellX(cell);
		const int y = Image::cellY(cell);
		image.Pixels[y][x] = UpperLeftMarker;
		image.Pixels[y + CellHeight][x + CellWidth] = LowerRightMarker;
	}
	// The colour key of the top row: upper-left marker, lower-right marker, background.
	image.Pixels[0][1] = LowerRightMarker;
	image.Pixels[0][2] = Background;
}

void put16(std::vector<unsigned char>& out, unsigned v)
{
	out.push_back(static_cast<unsigned char>(v));
	out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, unsigned v)
{
	put16(out, v & 0xFFFF);
	put16(out, v >> 16);
}

std::vector<unsigned char> encodeBitmap(const Image& image)
{
	const unsigned rowBytes = Side / 2;
	const unsigned pixelBytes = rowBytes * Side;
	const unsigned offset = 14 + 40 + 5 * 4;
	std::vector<unsigned char> out;
	out.push_back('B');
	out.push_back('M');
	put32(out, offset + pixelBytes);
	put32(out, 0);
	put32(out, offset);
	put32(out, 40);
	put32(out, Side);
	put32(out, Side);
	put16(out, 1);
	put16(out, 4);
	put32(out, 0);
	put32(out, pixelBytes);
	put32(out, 2915);
	put32(out, 2915);
	put32(out, 5);
	put32(out, 5);
	// Blue, green, red, reserved: black, red, green, yellow, white.
	const unsigned char palette[5][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 24, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}};
	for (const auto& entry : palette)
		out.insert(out.end(), entry, entry + 4);
	for (int y = Side - 1; y >= 0; --y)
		for (int x = 0; x < Side; x += 2)
			out.push_back(static_cast<unsigned char>((image.Pixels[y][x] << 4) | image.Pixels[y][x + 1]));
	return out;
}

bool writeFile(const char* path, const std::vector<unsigned char>& bytes)
{
	FILE* f = std::fopen(path, "wb");
	if (!f)
		return false;
	const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
	return std::fclose(f) == 0 && ok;
}

bool writeSource(const char* path, const std::vector<unsigned char>& bytes)
{
	FILE* f = std::fopen(path, "w");
	if (!f)
		return false;
	std::fprintf(f, "// Generated by tools/fontgen: the built-in GUI font.\n#include \"gui/BuiltInFontData.h\"\n\n"
					"namespace pelune\n{\nnamespace gui\n{\n\nconst u8 BuiltInFontData[] = {");
	for (std::size_t i = 0; i < bytes.size(); ++i)
		std::fprintf(f, "%s%u,", i % 24 ? "" : "\n\t", bytes[i]);
	std::fprintf(f, "\n};\n\nconst u32 BuiltInFontDataSize = sizeof(BuiltInFontData);\n\n} // namespace gui\n"
					"} // namespace pelune\n");
	return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3 && argc != 4)
	{
		std::fprintf(stderr, "usage: fontgen FACE.ttf OUT.bmp [OUT.cpp]\n");
		return 2;
	}
	FT_Library library;
	FT_Face face;
	if (FT_Init_FreeType(&library) != 0)
	{
		std::fprintf(stderr, "fontgen: FreeType does not start\n");
		return 1;
	}
	if (FT_New_Face(library, argv[1], 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, CellHeight) != 0)
	{
		std::fprintf(stderr, "fontgen: cannot read the face %s\n", argv[1]);
		FT_Done_FreeType(library);
		return 1;
	}

	Image image;
	for (int n = 0; n < Characters; ++n)
		drawCharacter(image, face, n, 32ul + static_cast<unsigned long>(n));
	for (int i = 0; i < 22; ++i)
		drawIcon(image, Characters + i, Icons[i]);
	markCells(image, Characters + 22);
	FT_Done_Face(face);
	FT_Done_FreeType(library);

	const std::vector<unsigned char> bytes = encodeBitmap(image);
	if (!writeFile(argv[2], bytes) || (argc == 4 && !writeSource(argv[3], bytes)))
	{
		std::fprintf(stderr, "fontgen: cannot write the output\n");
		return 1;
	}
	return 0;
}
