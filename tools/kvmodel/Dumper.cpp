/*
 * Turns a binary BRES image into XML by walking its records twice from the root. The first pass
 * prints nothing: it adds the places of texts and self-relative blobs to the starts taken from the
 * header's reference table. The second pass needs the finished set, because a blob or open-ended
 * array has no stored length and is taken to run up to the next start. Whatever the record layouts
 * don't name is printed as raw "at" elements, and zero values are left out. Both passes share
 * record(), reference() and blob(), switched by Collecting.
 */
#include "Dumper.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <tinyxml.h>

#include "Bytes.h"
#include "Schema.h"

namespace kvmodel
{

namespace
{
namespace dumper {

const uint32_t HeaderSize = 60;
// record() gives up beyond this depth, which ends the recursion when references form a cycle.
const unsigned MaxDepth = 200;

std::string hex(uint32_t v, int digits)
{
	char b[16];
	std::snprintf(b, sizeof(b), "0x%0*x", digits, v);
	return b;
}

std::string floatText(uint32_t bits)
{
	// Nine significant digits are enough to get the same 32-bit float back when the text is
	// parsed.
	float f;
	std::memcpy(&f, &bits, 4);
	char b[32];
	std::snprintf(b, sizeof(b), "%.9g", f);
	return b;
}

//! One value of a blob element type.
std::string valueText(const std::string& type, const uint8_t* p)
{
	const uint32_t size = blobElementSize(type);
	uint32_t bits = 0;
	// The bytes are joined lowest first, whatever the host's byte order. The signed types are then
	// narrowed to their own width to recover the sign: an s8 byte 0xff gives 255 here and prints
	// as -1.
	for (uint32_t i = 0; i < size; ++i)
		bits |= static_cast<uint32_t>(p[i]) << (8 * i);
	if (type == "f32")
		return floatText(bits);
	if (type == "x32")
		return hex(bits, 8);
	if (type == "x8")
		return hex(bits, 2);
	if (type == "s8")
		return std::to_string(static_cast<int8_t>(bits));
	if (type == "s16")
		return std::to_string(static_cast<int16_t>(bits));
	if (type == "s32")
		return std::to_string(static_cast<int32_t>(bits));
	return std::to_string(bits);
}

//! What a reader wants to know of the animations at a glance, one comment line each: every
//! clip's range and every track's target and kind of keys. The builder skips comments.
std::vector<std::string> animationSummary(const TiXmlElement& root)
{
	// This reads the finished elements and not the image. Since record() leaves out zero fields, a
	// missing number has to be read as 0.
	std::vector<std::string> lines;
	if (const TiXmlElement* clips = root.FirstChildElement("clips"))
		for (const TiXmlElement* c = clips->FirstChildElement("SAnimationClip"); c; c = c->NextSiblingElement("SAnimationClip"))
			lines.push_back(std::string(" clip \"") + (c->Attribute("id") ? c->Attribute("id") : "") + "\" " +
							(c->Attribute("start") ? c->Attribute("start") : "0") + " to " +
							(c->Attribute("end") ? c->Attribute("end") : "0") + " ms ");
	const TiXmlElement* animations = root.FirstChildElement("animations");
	for (const TiXmlElement* a = animations ? animations->FirstChildElement("SAnimation") : nullptr; a;
		 a = a->NextSiblingElement("SAnimation"))
	{
		// A track is described by its first sampler and first channel; an animation lacking either
		// gets no line.
		const TiXmlElement* sampler = a->FirstChildElement("samplers");
		sampler = sampler ? sampler->FirstChildElement("SAnimationSampler") : nullptr;
		const TiXmlElement* channel = a->FirstChildElement("channels");
		channel = channel ? channel->FirstChildElement("SChannel") : nullptr;
		if (!sampler || !channel)
			continue;
		int kind = 0, interpolation = 0, morphTarget = 0;
		channel->QueryIntAttribute("kind", &kind);
		sampler->QueryIntAttribute("interpolation", &interpolation);
		channel->QueryIntAttribute("subTargetValue", &morphTarget);
		const char* target = channel->Attribute("target") ? channel->Attribute("target") : "";
		const std::string part = kind == 1 ? "position" : kind == 5 ? "rotation" : kind == 10 ? "scale"
							   : kind == 14 ? "morph-target " + std::to_string(morphTarget) + " weight"
											: "channel " + std::to_string(kind);
		lines.push_back(std::string(" track \"") + (a->Attribute("id") ? a->Attribute("id") : "") + "\": " + part + " of \"" +
						target + "\", " + (interpolation == 0 ? "step" : "linear") + " ");
	}
	return lines;
}

// The bytes a field occupies in its record, which record() marks as covered. The default of 4
// takes in references and texts as well as 32-bit numbers. A width that is too small would make
// the rest of the field appear a second time as "at" elements.
uint32_t fieldWidth(const SField& f)
{
	switch (f.Kind)
	{
	case FK_U16: return 2;
	case FK_U8: return 1;
	case FK_F32N: return 4 * f.Count;
	case FK_S8N:
	case FK_U8N: return f.Count;
	default: return 4;
	}
}

} // namespace dumper

} // namespace

// Keeps the first message, so the innermost cause survives while callers unwind, and returns false
// so that it can be used directly in a return statement.
bool CDumper::fail(const std::string& message)
{
	if (Error.empty())
		Error = message;
	return false;
}

bool CDumper::inFile(uint32_t offset, uint32_t size) const
{
	// Written as a subtraction because offset + size could wrap around. In a file of 100 bytes,
	// offset 96 with size 8 fails, as 8 is more than the 4 bytes left.
	return offset <= File->size() && size <= File->size() - offset;
}

// Gives 0 outside the file, so a caller that must tell a stored zero from a bad offset has to ask
// inFile() first.
uint32_t CDumper::word(uint32_t offset) const { return inFile(offset, 4) ? rd32(&(*File)[offset]) : 0; }

int CDumper::chunkAt(uint32_t offset) const
{
	for (std::size_t i = 0; i < ChunkOffset.size(); ++i)
		if (ChunkOffset[i] == offset)
			return static_cast<int>(i);
	return -1;
}

// The bytes from an offset to the next known start, or to Boundary if that comes first. With
// starts at 100 and 140 and Boundary at 200, room(100) is 40 and room(140) is 60. The answer is
// final only once the first pass has filled Starts and dump() has adjusted it for texts.
uint32_t CDumper::room(uint32_t offset) const
{
	std::set<uint32_t>::const_iterator next = Starts.upper_bound(offset);
	const uint32_t end = next == Starts.end() || *next > Boundary ? Boundary : *next;
	return end > offset ? end - offset : 0;
}

const char* CDumper::textAt(uint32_t offset) const
{
	if (offset >= Boundary || !inFile(offset, 1))
		return nullptr;
	// The zero byte must come before Boundary; otherwise callers would read past the image when
	// they use the result as a C string. The pointer leads into File and owns nothing.
	const void* nul = std::memchr(&(*File)[offset], 0, Boundary - offset);
	return nul ? reinterpret_cast<const char*>(&(*File)[offset]) : nullptr;
}

bool CDumper::blob(const std::string& type, uint32_t offset, TiXmlElement* holder)
{
	const int chunk = chunkAt(offset);
	// A chunk has its size in the chunk table, while a blob in the body has to be measured by
	// room().
	const uint32_t size = chunk >= 0 ? ChunkSize[chunk] : room(offset);
	if (Collecting)
		return true;
	std::string t = type;
	uint32_t element = blobElementSize(t);
	// A size that is not a whole number of elements is printed as bytes, so that no remainder is
	// lost: 10 bytes of f32 become ten x8 values.
	if (!element || size % element)
	{
		t = "x8";
		element = 1;
	}
	if (!inFile(offset, size))
		return fail("a blob leaves the file");
	// For example, 8 bytes of s16 holding 5 6 7 0 print as 5 6 7, since three elements take 6
	// bytes and round up to 8 again. A zero in third place would stay, as two elements fill just
	// 4. Elements of 4 bytes are never dropped.
	uint32_t n = size / element;
	// Trailing zeros that only pad to a whole word are left to the builder.
	while (n > 0 && round4((n - 1) * element) == size && dumper::valueText(t, &(*File)[offset + (n - 1) * element]) ==
															dumper::valueText(t, reinterpret_cast<const uint8_t*>("\0\0\0\0")))
		--n;
	std::string values;
	for (uint32_t i = 0; i < n; ++i)
	{
		values += i == 0 ? "" : " ";
		values += dumper::valueText(t, &(*File)[offset + i * element]);
	}
	TiXmlElement b("blob");
	b.SetAttribute("type", t.c_str());
	if (chunk >= 0)
		b.SetAttribute("chunk", 1);
	if (!values.empty())
		b.InsertEndChild(TiXmlText(values.c_str()));
	holder->InsertEndChild(b);
	return true;
}

// Follows the word at location and puts what it finds into holder: nothing for zero, an "extern"
// for an address outside this image, otherwise a blob or one or more records. A null spec means
// the type is unknown, and the target is printed as x32 words.
bool CDumper::reference(const char* spec, uint32_t recordAt, uint32_t location, TiXmlElement* holder, unsigned depth)
{
	const uint32_t value = word(location);
	if (!value)
		return true;
	// The test subtracts Base unsigned, so addresses below it wrap to huge values and count as
	// foreign. With Base 0x1000 and Total 0x200, 0x1100 is local at offset 0x100, but 0x0f00 is
	// not.
	if (!isLocal(value))
	{
		if (!Collecting)
		{
			TiXmlElement e("extern");
			e.SetAttribute("value", dumper::hex(value, 8).c_str());
			holder->InsertEndChild(e);
		}
		return true;
	}
	const uint32_t target = value - Base;
	const STarget t = spec ? resolveTarget(spec, &(*File)[recordAt]) : STarget{STarget::TK_BLOB, "x32", 0, 0};
	// A target listed in the chunk table is printed as a blob even where the spec asks for
	// records.
	if (t.Kind == STarget::TK_BLOB || chunkAt(target) >= 0)
		return blob(t.Kind == STarget::TK_BLOB ? t.Type : "x32", target, holder);
	const SRecord* r = findRecord(t.Type);
	// A counted array takes its length from a word in the owning record; an open-ended one takes
	// as many whole records as fit, so 50 bytes of room hold two records of 24. Anything else is a
	// single record.
	uint32_t count = 1;
	if (t.Array == 1)
		count = word(recordAt + t.CountOffset);
	else if (t.Array == 2)
		count = room(target) / r->Size;
	// The division comes first so that count * r->Size can't overflow in the checks after it.
	if (count > File->size() / r->Size || !inFile(target, count * r->Size) || target + count * r->Size > Boundary)
		return fail("records of " + t.Type + " leave the image");
	for (uint32_t i = 0; i < count; ++i)
	{
		TiXmlElement e(r->Name);
		if (!record(*r, target + i * r->Size, &e, depth + 1))
			return false;
		if (!Collecting)
			holder->InsertEndChild(e);
	}
	return true;
}

// Prints one record in three steps: mark the bytes its layout accounts for, handle the named
// fields, then go over the unmarked bytes. It also runs in the first pass, where references are
// followed but out stays unused.
bool CDumper::record(const SRecord& r, uint32_t offset, TiXmlElement* out, unsigned depth)
{
	if (depth > dumper::MaxDepth)
		return fail("records nest too deeply (a cycle?)");
	if (!inFile(offset, r.Size))
		return fail(std::string(r.Name) + " leaves the file");
	std::vector<bool> covered(r.Size, false);
	const uint8_t* p = &(*File)[offset];
	for (const SField& f : r.Fields)
	{
		for (uint32_t i = 0; i < dumper::fieldWidth(f); ++i)
			covered[f.Offset + i] = true;
		if (f.Kind == FK_REF)
		{
			// The count word of an array is marked too, because the number of printed elements
			// already tells it.
			const STarget t = resolveTarget(f.Target, p);
			if (t.Array == 1)
				for (uint32_t i = 0; i < 4; ++i)
					covered[t.CountOffset + i] = true;
		}
	}
	for (const SField& f : r.Fields)
	{
		const uint8_t* v = p + f.Offset;
		const uint32_t w = rd32(v);
		// Whether the header's reference table names this place. That decides if an FK_TEXT_OR_U32
		// field holds an address or a plain number.
		const bool listed = Listed.count(offset + f.Offset) != 0;
		if (f.Kind == FK_TEXT || (f.Kind == FK_TEXT_OR_U32 && listed))
		{
			if (!w)
				continue;
			const char* s = isLocal(w) ? textAt(w - Base) : nullptr;
			if (!s)
				return fail(std::string(r.Name) + "." + f.Name + " is not a text of the image");
			// Remembered so that dump() can move the start of this text to the word in front of
			// it.
			Texts.insert(w - Base);
			if (!Collecting)
				out->SetAttribute(f.Name, s);
			continue;
		}
		if (f.Kind == FK_SELFREF)
		{
			if (!w)
				continue;
			// The stored value is a distance from the field itself, so Base plays no part: a field
			// at 200 holding 40 points to 240. The first pass must add the target to Starts, or
			// the second could not tell where the object before it ends.
			const uint32_t target = offset + f.Offset + w;
			if (Collecting)
			{
				Starts.insert(target);
				continue;
			}
			TiXmlElement holder(f.Name);
			const STarget t = resolveTarget(f.Target, p);
			if (!blob(t.Type, target, &holder))
				return false;
			out->InsertEndChild(holder);
			continue;
		}
		if (f.Kind == FK_INLINE)
		{
			const STarget t = resolveTarget(f.Target, p);
			const SRecord* item = findRecord(t.Type);
			const uint32_t count = w;
			// The items lie directly behind their owner, from the next whole word on: an owner of
			// 22 bytes at 100 has its first item at 124.
			const uint32_t first = offset + round4(r.Size);
			if (!item || count > File->size() / item->Size || !inFile(first, count * item->Size))
				return fail(std::string(r.Name) + "." + f.Name + " leave the file");
			TiXmlElement holder(f.Name);
			for (uint32_t i = 0; i < count; ++i)
			{
				TiXmlElement e(item->Name);
				if (!record(*item, first + i * item->Size, &e, depth + 1))
					return false;
				if (!Collecting)
					holder.InsertEndChild(e);
			}
			if (!Collecting && count)
				out->InsertEndChild(holder);
			continue;
		}
		if (f.Kind == FK_REF)
		{
			TiXmlElement holder(f.Name);
			if (!reference(f.Target, offset, offset + f.Offset, &holder, depth))
				return false;
			if (!Collecting && holder.FirstChild())
				out->InsertEndChild(holder);
			// The count of an array in another image is kept as a plain word.
			const STarget t = resolveTarget(f.Target, p);
			// The count's bytes are marked as covered, so the loop over unnamed bytes would pass
			// over them and the value would be lost.
			if (!Collecting && t.Array == 1 && w && !isLocal(w))
			{
				TiXmlElement at("at");
				at.SetAttribute("offset", t.CountOffset);
				at.SetAttribute("x32", dumper::hex(rd32(p + t.CountOffset), 8).c_str());
				out->InsertEndChild(at);
			}
			continue;
		}
		if (Collecting)
			continue;
		switch (f.Kind)
		{
		// The suffix keeps the number apart from the text form, which uses the bare field name.
		case FK_TEXT_OR_U32:
			if (w)
				out->SetAttribute((std::string(f.Name) + "Value").c_str(), std::to_string(w).c_str());
			break;
		case FK_U32:
			if (w)
				out->SetAttribute(f.Name, std::to_string(w).c_str());
			break;
		case FK_S32:
			if (w)
				out->SetAttribute(f.Name, std::to_string(static_cast<int32_t>(w)).c_str());
			break;
		// The test is on the bits, so a negative zero is still written.
		case FK_F32:
			if (w)
				out->SetAttribute(f.Name, dumper::floatText(w).c_str());
			break;
		case FK_U16:
			if (v[0] | v[1])
				out->SetAttribute(f.Name, v[0] | v[1] << 8);
			break;
		case FK_U8:
			if (v[0])
				out->SetAttribute(f.Name, v[0]);
			break;
		default:
		{
			// One nonzero component brings out the whole list, zeros included, so that the
			// positions stay readable.
			bool any = false;
			std::string list;
			for (uint32_t i = 0; i < f.Count; ++i)
			{
				const uint32_t e = f.Kind == FK_F32N ? rd32(v + 4 * i) : v[i];
				any = any || e != 0;
				list += i ? " " : "";
				list += f.Kind == FK_F32N ? dumper::floatText(e) : f.Kind == FK_S8N ? std::to_string(static_cast<int8_t>(e)) : std::to_string(e);
			}
			if (any)
				out->SetAttribute(f.Name, list.c_str());
		}
		}
	}
	// References and words at places the record layout does not name.
	for (uint32_t o = 0; o < r.Size; ++o)
	{
		if (covered[o])
			continue;
		// Only an aligned word with no covered byte is taken whole. If a layout covers bytes 0 to
		// 5 of 12, then 6 and 7 are printed singly and 8 to 11 as one word.
		const bool word4 = o % 4 == 0 && o + 4 <= r.Size && !covered[o + 1] && !covered[o + 2] && !covered[o + 3];
		if (word4 && Listed.count(offset + o))
		{
			TiXmlElement at("at");
			at.SetAttribute("offset", o);
			if (!reference(nullptr, offset, offset + o, &at, depth))
				return false;
			if (!Collecting)
				out->InsertEndChild(at);
			// Together with the loop's own increment this steps over the whole word.
			o += 3;
			continue;
		}
		if (Collecting)
			continue;
		if (word4)
		{
			if (const uint32_t w = rd32(p + o))
			{
				TiXmlElement at("at");
				at.SetAttribute("offset", o);
				at.SetAttribute("x32", dumper::hex(w, 8).c_str());
				out->InsertEndChild(at);
			}
			o += 3;
		}
		else if (p[o])
		{
			TiXmlElement at("at");
			at.SetAttribute("offset", o);
			at.SetAttribute("x8", dumper::hex(p[o], 2).c_str());
			out->InsertEndChild(at);
		}
	}
	return true;
}

bool CDumper::dump(const std::vector<uint8_t>& input, std::string& text, std::string& error)
{
	std::vector<uint8_t> unwrapped;
	const bool zipped = isZip(input);
	if (zipped && !unzipEntry(input, ImageEntryName, unwrapped))
	{
		error = std::string("the zip holds no ") + ImageEntryName;
		return false;
	}
	// For a zipped input this points to a local vector, so File and pointers from textAt() are
	// good only until dump() returns.
	File = zipped ? &unwrapped : &input;
	const std::vector<uint8_t>& f = *File;
	if (f.size() < dumper::HeaderSize || std::memcmp(f.data(), "BRES", 4) != 0)
	{
		error = "not a BRES image";
		return false;
	}
	Total = word(12);
	Base = word(20);
	const uint32_t count = word(16);
	const uint32_t removable = word(44);
	const uint32_t chunks = word(48);
	const uint32_t trailing = word(56);
	// The sum is made in 64 bits, as a count of 0x40000000 times 4 would wrap to 0 in 32. Passing
	// it also means that the subtraction for Boundary can't go below zero.
	if (Total != f.size() || static_cast<uint64_t>(dumper::HeaderSize) + 4ull * count + removable + trailing > Total)
	{
		error = "the header's sizes do not match the file";
		return false;
	}
	// The file ends with the removable part and then the trailing bytes: with a Total of 1000, 200
	// removable and 50 trailing, the body ends at 750.
	Boundary = Total - removable - trailing;
	// The removable part opens with pairs of words, a chunk's size and then its offset.
	for (uint32_t i = 0; i < chunks && removable; ++i)
	{
		ChunkSize.push_back(word(Boundary + 8 * i));
		ChunkOffset.push_back(word(Boundary + 8 * i + 4));
	}
	for (uint32_t i = 1; i < count; ++i)
	{
		// The table holds the addresses of reference fields, not of their targets. The field's
		// place goes into Listed, and the object it points to into Starts.
		const uint32_t location = word(dumper::HeaderSize + 4 * i) - Base;
		Listed.insert(location);
		const uint32_t target = word(location);
		if (target && isLocal(target))
			Starts.insert(target - Base);
	}
	const uint32_t parentAt = Base == 0 ? word(36) : 0;
	if (Base == 0)
		Starts.insert(parentAt);

	const SRecord& collada = *findRecord("SCollada");
	const uint32_t root = word(32) - Base;
	TiXmlElement scratch("SCollada");
	Collecting = true;
	if (!record(collada, root, &scratch, 0))
	{
		error = Error;
		return false;
	}
	// A text is preceded by a word that belongs to it. For a text at 304 the start becomes 300;
	// otherwise a blob in front of it would swallow that word.
	for (uint32_t t : Texts)
	{
		Starts.erase(t);
		Starts.insert(t - 4);
	}
	Collecting = false;

	TiXmlDocument doc;
	doc.InsertEndChild(TiXmlDeclaration("1.0", "UTF-8", ""));
	TiXmlElement top("bdae");
	if (Base)
		top.SetAttribute("base", dumper::hex(Base, 8).c_str());
	// The length includes one byte after the name, so 1 means an empty name and the last byte is
	// cut off.
	const uint32_t parentLength = Base == 0 ? word(parentAt) : 0;
	if (parentLength > 1 && inFile(parentAt + 4, parentLength))
		top.SetAttribute("parent", std::string(reinterpret_cast<const char*>(&f[parentAt + 4]), parentLength - 1).c_str());
	if (word(52))
		top.SetAttribute("separateChunks", 1);
	if (zipped)
		top.SetAttribute("zip", 1);
	TiXmlElement rootElement("SCollada");
	// The second pass, which prints. Starts must not change from here on, since sizes are measured
	// against it.
	if (!record(collada, root, &rootElement, 0))
	{
		error = Error;
		return false;
	}
	// The summary needs the finished root element but goes in front of it.
	for (const std::string& line : dumper::animationSummary(rootElement))
		top.InsertEndChild(TiXmlComment(line.c_str()));
	top.InsertEndChild(rootElement);
	if (trailing)
	{
		TiXmlElement t("trailing");
		t.SetAttribute("type", "x8");
		std::string bytes;
		for (uint32_t i = 0; i < trailing; ++i)
			bytes += (i ? " " : "") + dumper::hex(f[Total - trailing + i], 2);
		t.InsertEndChild(TiXmlText(bytes.c_str()));
		top.InsertEndChild(t);
	}
	doc.InsertEndChild(top);
	TiXmlPrinter printer;
	printer.SetIndent("  ");
	doc.Accept(&printer);
	text = printer.CStr();
	return true;
}

} // namespace kvmodel
