/*
 * Turns an XML description of a model into one binary image. build() loads the document and
 * record() walks it by schema, appending records, strings and blobs to Body and noting in Refs
 * each word that holds an address. Until the end, addresses are image offsets: header plus Body,
 * without the relocation table, whose size depends on how many Refs there are. assemble() then
 * knows that size, shifts the offsets and joins header, table, body, chunks and trailing bytes. A
 * builder serves one build, as build() starts from whatever Body, Refs and Chunks already hold.
 */
#include "Builder.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <tinyxml.h>

#include "Bytes.h"
#include "Schema.h"

namespace kvmodel
{

namespace
{

// Body data starts at this image offset, so a smaller offset names a header word; assemble()
// relies on that to tell the two apart.
const uint32_t HeaderSize = 60;

// Base 0 lets the prefix choose the radix: "0x10" is 16 and "010" is 8. Text that is no number
// gives 0.
uint32_t parseU32(const char* s) { return static_cast<uint32_t>(std::strtoul(s, nullptr, 0)); }

// A null pointer gives an empty list, so the text of an empty element can be passed straight in.
std::vector<std::string> words(const char* s)
{
	std::vector<std::string> out;
	std::istringstream in(s ? s : "");
	std::string w;
	while (in >> w)
		out.push_back(w);
	return out;
}

// Copies the bit pattern instead of converting the value: "1" gives 0x3F800000.
uint32_t f32Bits(const std::string& s)
{
	const float f = std::strtof(s.c_str(), nullptr);
	uint32_t bits;
	std::memcpy(&bits, &f, 4);
	return bits;
}

//! Appends one value of a blob element type.
bool appendValue(std::vector<uint8_t>& out, const std::string& type, const std::string& v)
{
	const uint32_t size = blobElementSize(type);
	if (!size)
		return false;
	// Parsing as 64 bits lets both "-1" and "0xFFFFFFFF" end up as the same 32 bits.
	const uint32_t bits = type == "f32" ? f32Bits(v) : static_cast<uint32_t>(std::strtoll(v.c_str(), nullptr, 0));
	// Low byte first, keeping as many bytes as the type has: 0x1234 in a two-byte type becomes 34
	// 12.
	for (uint32_t i = 0; i < size; ++i)
		out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
	return true;
}

} // namespace

// Keeps the first message, which is the one closest to the cause, and returns false so that
// callers can fail in one statement.
bool CBuilder::fail(const std::string& message)
{
	if (Error.empty())
		Error = message;
	return false;
}

// Returns an image offset to zeroed space. Growing Body can move it, so pointers from at() must be
// taken again after an allocation; that is why callers pass offsets around. On an empty Body,
// alloc(5) returns 60 and the next call returns 68.
uint32_t CBuilder::alloc(uint32_t size)
{
	const uint32_t offset = HeaderSize + static_cast<uint32_t>(Body.size());
	Body.resize(Body.size() + round4(size), 0);
	return offset;
}

void CBuilder::put32(uint32_t imageOffset, uint32_t v) { wr32(at(imageOffset), v); }

uint32_t CBuilder::get32(uint32_t imageOffset) const { return rd32(&Body[imageOffset - HeaderSize]); }

// Stores a length word, the characters and a terminator that comes from the zero fill, and returns
// the offset of the characters. For "abc" placed at 60, the length 3 is at 60 and the result is
// 64.
uint32_t CBuilder::text(const char* s)
{
	const uint32_t length = static_cast<uint32_t>(std::strlen(s));
	const uint32_t offset = alloc(4 + length + 1);
	put32(offset, length);
	std::memcpy(at(offset + 4), s, length);
	return offset + 4;
}

// Writes the fields that need no allocation. An absent attribute leaves the field's zero bytes as
// they are.
bool CBuilder::scalars(TiXmlElement* e, const SRecord& r, uint32_t base)
{
	for (const SField& f : r.Fields)
	{
		const char* a = e->Attribute(f.Name);
		// The number comes from a second attribute, the field's name plus "Value". If the plain
		// attribute is there too, record() later overwrites the number with a string address.
		if (f.Kind == FK_TEXT_OR_U32)
		{
			const std::string valueName = std::string(f.Name) + "Value";
			if (const char* v = e->Attribute(valueName.c_str()))
				put32(base + f.Offset, parseU32(v));
			continue;
		}
		if (!a || f.Kind == FK_TEXT || f.Kind == FK_REF || f.Kind == FK_SELFREF || f.Kind == FK_INLINE)
			continue;
		uint8_t* p = at(base + f.Offset);
		switch (f.Kind)
		{
		case FK_U32:
		case FK_S32:
			wr32(p, static_cast<uint32_t>(std::strtoll(a, nullptr, 0)));
			break;
		case FK_F32:
			wr32(p, f32Bits(a));
			break;
		case FK_U16:
			p[0] = static_cast<uint8_t>(parseU32(a));
			p[1] = static_cast<uint8_t>(parseU32(a) >> 8);
			break;
		case FK_U8:
			p[0] = static_cast<uint8_t>(parseU32(a));
			break;
		// The remaining kinds are lists, and the number of values must match the schema exactly.
		default:
		{
			const std::vector<std::string> values = words(a);
			if (values.size() != f.Count)
				return fail(std::string(r.Name) + "." + f.Name + " needs " + std::to_string(f.Count) + " values");
			for (uint32_t i = 0; i < f.Count; ++i)
			{
				p = at(base + f.Offset);
				if (f.Kind == FK_F32N)
					wr32(p + 4 * i, f32Bits(values[i]));
				else
					p[i] = static_cast<uint8_t>(std::strtol(values[i].c_str(), nullptr, 0));
			}
		}
		}
	}
	return true;
}

// Fills a record that is already allocated. Scalars and raw patches go first because
// resolveTarget() is handed the record's bytes when the references are followed.
bool CBuilder::record(TiXmlElement* e, const SRecord& r, uint32_t base)
{
	if (!scalars(e, r, base))
		return false;
	for (TiXmlElement* c = e->FirstChildElement("at"); c; c = c->NextSiblingElement("at"))
	{
		// The four-byte check also covers x8 patches and child objects: in a record of 188 bytes
		// the last accepted offset is 184.
		const uint32_t offset = parseU32(c->Attribute("offset") ? c->Attribute("offset") : "0");
		if (offset + 4 > r.Size)
			return fail(std::string(r.Name) + ": <at> offset past the record");
		if (const char* x = c->Attribute("x32"))
			put32(base + offset, parseU32(x));
		else if (const char* b = c->Attribute("x8"))
			at(base + offset)[0] = static_cast<uint8_t>(parseU32(b));
	}
	for (const SField& f : r.Fields)
	{
		const uint32_t location = base + f.Offset;
		if (f.Kind == FK_TEXT || f.Kind == FK_TEXT_OR_U32)
		{
			if (const char* a = e->Attribute(f.Name))
			{
				const uint32_t target = text(a);
				put32(location, target);
				// The word written above is provisional; assemble() replaces it with the final
				// address through this entry.
				Refs.push_back({location, TK_BODY, target});
			}
		}
		else if (f.Kind == FK_REF)
		{
			TiXmlElement* holder = e->FirstChildElement(f.Name);
			if (holder && !reference(holder, f.Target, base, location))
				return false;
		}
		else if (f.Kind == FK_SELFREF)
		{
			TiXmlElement* holder = e->FirstChildElement(f.Name);
			if (holder && holder->FirstChildElement() && !selfBlob(holder->FirstChildElement(), location))
				return false;
		}
		else if (f.Kind == FK_INLINE)
		{
			TiXmlElement* holder = e->FirstChildElement(f.Name);
			if (holder && !inlineRecords(holder, f.Target, r, base, location))
				return false;
		}
	}
	// The <at> elements without a raw value hold an object to point at. They come after the
	// schema's fields, and the first loop has already checked their offsets.
	for (TiXmlElement* c = e->FirstChildElement("at"); c; c = c->NextSiblingElement("at"))
		if (!c->Attribute("x32") && !c->Attribute("x8") && c->FirstChildElement() &&
			!object(c->FirstChildElement(), base + parseU32(c->Attribute("offset") ? c->Attribute("offset") : "0")))
			return false;
	return true;
}

bool CBuilder::object(TiXmlElement* child, uint32_t location)
{
	const std::string name = child->Value();
	if (name == "blob")
		return blob(child, location);
	if (name == "extern")
		return externRef(child, location);
	const SRecord* r = findRecord(name);
	if (!r)
		return fail("unknown record <" + name + ">");
	// The record is allocated before its children are visited, so whatever they allocate lies
	// behind it.
	const uint32_t target = alloc(r->Size);
	put32(location, target);
	Refs.push_back({location, TK_BODY, target});
	return record(child, *r, target);
}

// An empty holder leaves the pointer and any count untouched. A blob, an extern or a single target
// goes through object(); otherwise the children form an array of one record type.
bool CBuilder::reference(TiXmlElement* holder, const char* spec, uint32_t recordAt, uint32_t location)
{
	TiXmlElement* first = holder->FirstChildElement();
	if (!first)
		return true;
	const STarget t = resolveTarget(spec, at(recordAt));
	const std::string name = first->Value();
	if (t.Kind == STarget::TK_BLOB || t.Array == 0 || name == "blob" || name == "extern")
		return object(first, location);
	const SRecord* r = findRecord(t.Type);
	if (!r)
		return fail("unknown record " + t.Type);
	std::vector<TiXmlElement*> items;
	for (TiXmlElement* c = first; c; c = c->NextSiblingElement())
	{
		if (t.Type != c->Value())
			return fail("<" + std::string(c->Value()) + "> where " + t.Type + " was expected");
		items.push_back(c);
	}
	const uint32_t count = static_cast<uint32_t>(items.size());
	// Only this array form has its count in a field of the owning record.
	if (t.Array == 1)
		put32(recordAt + t.CountOffset, count);
	// The whole array is reserved before any item is filled, so nested data cannot land between
	// items. Three 12-byte records at 200 sit at 200, 212 and 224.
	const uint32_t base = alloc(r->Size * count);
	put32(location, base);
	Refs.push_back({location, TK_BODY, base});
	for (uint32_t i = 0; i < count; ++i)
		if (!record(items[i], *r, base + i * r->Size))
			return false;
	return true;
}

bool CBuilder::selfBlob(TiXmlElement* e, uint32_t location)
{
	if (std::string(e->Value()) != "blob")
		return fail("a key vector holds a <blob>");
	// Lets the check below confirm that blob() added exactly one reference, the one to be taken
	// back.
	const uint32_t before = static_cast<uint32_t>(Refs.size());
	if (!blob(e, location))
		return false;
	if (Refs.size() != before + 1 || Refs.back().Kind != TK_BODY)
		return fail("a key vector's blob lives in the body");
	// Kept as a distance, outside the relocation table.
	put32(location, Refs.back().Target - location);
	// With the entry gone, assemble() leaves the distance alone. It stays right because both ends
	// shift by the same table size: a word at 100 with data at 160 holds 60.
	Refs.pop_back();
	return true;
}

// Stores a count but no address, so the records are found by their position right after the owner.
bool CBuilder::inlineRecords(TiXmlElement* holder, const char* spec, const SRecord& owner, uint32_t recordAt,
							 uint32_t countAt)
{
	const STarget t = resolveTarget(spec, at(recordAt));
	const SRecord* r = findRecord(t.Type);
	if (!r)
		return fail("unknown record " + t.Type);
	std::vector<TiXmlElement*> items;
	for (TiXmlElement* c = holder->FirstChildElement(); c; c = c->NextSiblingElement())
	{
		if (t.Type != c->Value())
			return fail("<" + std::string(c->Value()) + "> where " + t.Type + " was expected");
		items.push_back(c);
	}
	const uint32_t count = static_cast<uint32_t>(items.size());
	put32(countAt, count);
	const uint32_t base = alloc(r->Size * count);
	// Fails if the owner has already allocated anything, such as a string from an earlier field,
	// or if another item of its array follows it. An empty list passes.
	if (count && base != recordAt + round4(owner.Size))
		return fail(std::string(owner.Name) + ": its records must follow it");
	for (uint32_t i = 0; i < count; ++i)
		if (!record(items[i], *r, base + i * r->Size))
			return false;
	return true;
}

bool CBuilder::blob(TiXmlElement* e, uint32_t location)
{
	const char* typeAttr = e->Attribute("type");
	const std::string type = typeAttr ? typeAttr : "x32";
	std::vector<uint8_t> bytes;
	for (const std::string& v : words(e->GetText()))
		if (!appendValue(bytes, type, v))
			return fail("blob of unknown type " + type);
	bytes.resize(round4(static_cast<uint32_t>(bytes.size())), 0);
	const char* chunk = e->Attribute("chunk");
	// Chunk data stays out of Body. The reference carries an index into Chunks, since the chunk's
	// place is unknown until assemble() runs.
	if (chunk && parseU32(chunk))
	{
		put32(location, 0);
		Refs.push_back({location, TK_CHUNK, static_cast<uint32_t>(Chunks.size())});
		Chunks.push_back(bytes);
		return true;
	}
	// An empty blob still gets an address, the current end of Body, which the next allocation then
	// shares.
	const uint32_t target = alloc(static_cast<uint32_t>(bytes.size()));
	if (!bytes.empty())
		std::memcpy(at(target), bytes.data(), bytes.size());
	put32(location, target);
	Refs.push_back({location, TK_BODY, target});
	return true;
}

// Takes the value as given, or works it out from another built file and a path of the form
// field/index.
bool CBuilder::externRef(TiXmlElement* e, uint32_t location)
{
	uint32_t value = 0;
	if (const char* v = e->Attribute("value"))
		value = parseU32(v);
	else
	{
		const uint32_t slot = parseU32(e->Attribute("slot") ? e->Attribute("slot") : "1") & 1;
		const char* file = e->Attribute("file");
		const char* path = e->Attribute("path");
		std::vector<uint8_t> other;
		std::string name = file ? file : "";
		if (!name.empty() && name[0] != '/')
			name = SourceDir + name;
		if (!file || !path || !readFile(name, other) || other.size() < HeaderSize)
			return fail("extern: cannot read the other file");
		// Addresses in the other file include its base, so subtracting it gives plain file
		// offsets.
		const uint32_t base = rd32(&other[20]);
		const uint32_t root = rd32(&other[32]) - base;
		const std::string p(path);
		const std::size_t slash = p.find('/');
		const std::string field = p.substr(0, slash);
		const uint32_t index = slash == std::string::npos ? 0 : parseU32(p.c_str() + slash + 1);
		const SRecord* collada = findRecord("SCollada");
		const SField* f = nullptr;
		for (const SField& g : collada->Fields)
			if (field == g.Name && g.Kind == FK_REF)
				f = &g;
		if (!f || root + 188 > other.size())
			return fail("extern: no such root field " + field);
		const STarget t = resolveTarget(f->Target, &other[root]);
		const SRecord* r = findRecord(t.Type);
		const uint32_t array = rd32(&other[root + f->Offset]) - base;
		// The top bit carries the slot. An array at 0x400 with records of 0x20 bytes, index 2 and
		// slot 1 gives 0x80000440.
		value = (array + index * (r ? r->Size : 0)) | (slot << 31);
	}
	put32(location, 0);
	// A raw value gets neither base nor shift, yet its location is still listed in the relocation
	// table.
	Refs.push_back({location, TK_RAW, value});
	return true;
}

bool CBuilder::build(const std::string& sourcePath, std::vector<uint8_t>& out, std::string& error)
{
	const std::size_t slash = sourcePath.rfind('/');
	// Keeps the closing slash, so a relative name can simply be appended; a bare file name gives
	// an empty directory.
	SourceDir = slash == std::string::npos ? "" : sourcePath.substr(0, slash + 1);
	TiXmlDocument doc;
	if (!doc.LoadFile(sourcePath.c_str()))
	{
		error = "cannot read " + sourcePath + ": " + doc.ErrorDesc();
		return false;
	}
	TiXmlElement* top = doc.RootElement();
	if (!top || std::string(top->Value()) != "bdae")
	{
		error = "the top element must be <bdae>";
		return false;
	}
	const uint32_t base = parseU32(top->Attribute("base") ? top->Attribute("base") : "0");
	const char* parent = top->Attribute("parent");
	const bool separate = top->Attribute("separateChunks") && parseU32(top->Attribute("separateChunks"));
	// A file of base 0 always names its parent, with an empty name when it has none.
	uint32_t parentAt = 0;
	if (base == 0)
	{
		// This length includes the terminator, unlike the one text() stores: "abc" gives 4.
		// Without a parent, just a zero length word is written.
		const uint32_t length = parent ? static_cast<uint32_t>(std::strlen(parent)) + 1 : 0;
		parentAt = alloc(4 + length);
		put32(parentAt, length);
		if (parent)
			std::memcpy(at(parentAt + 4), parent, length - 1);
	}
	TiXmlElement* root = top->FirstChildElement("SCollada");
	if (!root)
	{
		error = "<bdae> needs an <SCollada>";
		return false;
	}
	const uint32_t rootAt = alloc(188);
	// Location 32 lies in the header, so assemble() puts the root's address there and not in Body.
	Refs.push_back({32, TK_BODY, rootAt});
	if (!record(root, *findRecord("SCollada"), rootAt))
	{
		error = Error;
		return false;
	}
	std::vector<uint8_t> trailing;
	if (TiXmlElement* t = top->FirstChildElement("trailing"))
		for (const std::string& v : words(t->GetText()))
			appendValue(trailing, t->Attribute("type") ? t->Attribute("type") : "x8", v);
	std::vector<uint8_t> image;
	assemble(image, base, parentAt, separate, trailing);
	const char* zip = top->Attribute("zip");
	if (!zip || !parseU32(zip))
	{
		out = image;
		return true;
	}
	out = zipStored(ImageEntryName, image);
	if (out.empty())
		error = "cannot wrap the image in a zip archive";
	return !out.empty();
}

void CBuilder::assemble(std::vector<uint8_t>& out, uint32_t base, uint32_t parentAt, bool separate,
						const std::vector<uint8_t>& trailing)
{
	// The extra entry is the fixed first one, which names the header word at 24.
	const uint32_t count = 1 + static_cast<uint32_t>(Refs.size());
	// Body offsets move past the table and header offsets stay: with 10 entries, 100 becomes 140
	// and 32 remains 32.
	auto fileOffset = [count](uint32_t imageOffset) { return imageOffset < HeaderSize ? imageOffset : imageOffset + 4 * count; };
	const uint32_t boundary = HeaderSize + 4 * count + static_cast<uint32_t>(Body.size());
	const uint32_t chunks = static_cast<uint32_t>(Chunks.size());
	std::vector<uint32_t> chunkAt;
	// The directory takes 8 bytes per chunk and the data follows. With the boundary at 1000 and
	// chunks of 16 and 8 bytes, they start at 1016 and 1032, and the removable part is 40 bytes.
	uint32_t next = boundary + 8 * chunks;
	for (const std::vector<uint8_t>& c : Chunks)
	{
		chunkAt.push_back(next);
		next += static_cast<uint32_t>(c.size());
	}
	const uint32_t removable = chunks ? next - boundary : 0;
	const uint32_t total = boundary + removable + static_cast<uint32_t>(trailing.size());

	uint8_t header[HeaderSize] = {'B', 'R', 'E', 'S'};
	wr32(header + 8, HeaderSize);
	wr32(header + 12, total);
	wr32(header + 16, count);
	wr32(header + 20, base);
	wr32(header + 24, HeaderSize);
	wr32(header + 36, base == 0 ? fileOffset(parentAt) : 0);
	wr32(header + 44, removable);
	wr32(header + 48, chunks);
	wr32(header + 52, separate ? 1 : 0);
	wr32(header + 56, static_cast<uint32_t>(trailing.size()));
	for (const SRef& r : Refs)
	{
		// Chunk positions are already file offsets, so they take the base but not the table shift.
		const uint32_t value = r.Kind == TK_RAW ? r.Target
							   : r.Kind == TK_CHUNK ? chunkAt[r.Target] + base
													: fileOffset(r.Target) + base;
		if (r.Location < HeaderSize)
			wr32(header + r.Location, value);
		else
			put32(r.Location, value);
	}
	out.assign(header, header + HeaderSize);
	out.resize(HeaderSize + 4 * count);
	wr32(&out[HeaderSize], 24 + base);
	for (uint32_t i = 0; i < Refs.size(); ++i)
		wr32(&out[HeaderSize + 4 * (i + 1)], fileOffset(Refs[i].Location) + base);
	// Body is copied after the loop above has put the final addresses into it; copied earlier, it
	// would carry provisional ones.
	out.insert(out.end(), Body.begin(), Body.end());
	if (chunks)
	{
		for (uint32_t i = 0; i < chunks; ++i)
		{
			uint8_t entry[8];
			wr32(entry, static_cast<uint32_t>(Chunks[i].size()));
			// Directory offsets are stored without the base, unlike the pointers in the body.
			wr32(entry + 4, chunkAt[i]);
			out.insert(out.end(), entry, entry + 8);
		}
		for (const std::vector<uint8_t>& c : Chunks)
			out.insert(out.end(), c.begin(), c.end());
	}
	// Trailing bytes come last and count towards the total size but not the removable part.
	out.insert(out.end(), trailing.begin(), trailing.end());
}

} // namespace kvmodel
