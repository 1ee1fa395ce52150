/*
 * Turns the bytes of a place tag into one compact record and replays it on a display target. read
 * first parses into a place_fields on the stack, because the size of the record is known only once
 * the flags are in. place_object_builder then allocates a single block, copies the parts in behind
 * the fixed fields and links the depth tables. Clip actions are read last, straight into the list
 * inside the record. execute applies the record going forward, and execute_state_reverse undoes
 * it, for a move with the transforms recorded for the depth before it.
 */
#include "swfrt/base/place_object_2.h"

#include <new>

#include "swfrt/base/allocator.h"
#include "swfrt/base/cxform.h"
#include "swfrt/base/display_target.h"
#include "swfrt/base/effect.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/log.h"
#include "swfrt/base/matrix.h"
#include "swfrt/base/movie_definition_sub.h"
#include "swfrt/base/stream.h"
#include "swfrt/base/swf_event.h"

namespace swfrt
{

namespace
{

// The event code of each clip-event bit, lowest bit first.
const int k_event_codes[19] = {10, 12, 11, 15, 13, 14, 16, 17, 18, 9, 1, 2, 3, 4, 5, 6, 7, 8, 19};
// This is bit 17, so its event code is k_event_codes[17], which is 8; a record with this bit has a
// key code byte after its length.
const uint32_t k_key_press_bit = 0x20000;

constexpr std::size_t align_up(std::size_t n)
{
	// Adding the alignment less one and clearing the low bits rounds up, as alignments are powers
	// of two: with an alignment of 16, 40 becomes 55 and then 48.
	return (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}

//! The fields of a place tag as read, before the record is laid out.
struct place_fields
{
	bool has_actions = false, has_clip_depth = false, has_name = false, has_ratio = false;
	bool has_cxform = false, has_matrix = false, has_character = false, move = false;
	bool has_class_name = false, has_cache = false, has_blend = false, has_filters = false;
	bool has_visible = false, has_background = false;
	int depth = 0, character_id = 0, ratio = 0, clip_depth = 0;
	matrix mat;
	cxform cx;
	kx_string name, class_name;
	effect fx;
};

void read_place_object_1(stream* in, place_fields& f)
{
	f.character_id = in->read_u16();
	f.depth = in->read_u16();
	f.mat.read(in);
	f.has_matrix = f.has_cxform = f.has_character = true;
	// The colour transform has no flag in this tag; bytes left before the tag's end are the only
	// sign of it. Without them the record still stores f.cx as constructed.
	if (in->get_position() < in->get_tag_end_position())
		f.cx.read_rgb(in);
}

void read_place_object_2_3(stream* in, int tag_type, place_fields& f)
{
	in->align();
	f.has_actions = in->read_bool();
	f.has_clip_depth = in->read_bool();
	f.has_name = in->read_bool();
	f.has_ratio = in->read_bool();
	f.has_cxform = in->read_bool();
	f.has_matrix = in->read_bool();
	f.has_character = in->read_bool();
	f.move = in->read_bool();
	bool has_image = false;
	// Only type 70 has this second flag byte. For other types these flags stay false, so the
	// fields they guard are not read.
	if (tag_type == 70)
	{
		in->read_uint(1);
		f.has_background = in->read_bool();
		f.has_visible = in->read_bool();
		has_image = in->read_bool();
		f.has_class_name = in->read_bool();
		f.has_cache = in->read_bool();
		f.has_blend = in->read_bool();
		f.has_filters = in->read_bool();
	}
	f.depth = in->read_u16();
	// The class name comes before the character id in PlaceObject3.
	if (f.has_class_name || (has_image && f.has_character))
	{
		f.has_class_name = true;
		in->read_string(&f.class_name);
	}
	// From here on the order of the reads is the order of the fields in the tag; leaving one out
	// or swapping two would shift everything after it, the clip actions included.
	if (f.has_character)
		f.character_id = in->read_u16();
	if (f.has_matrix)
		f.mat.read(in);
	if (f.has_cxform)
		f.cx.read_rgba(in);
	if (f.has_ratio)
		f.ratio = in->read_u16();
	if (f.has_name)
		in->read_string(&f.name);
	if (f.has_clip_depth)
		f.clip_depth = in->read_u16();
	if (f.has_filters)
		read_filter_list(in, f.fx);
	if (f.has_blend)
		f.fx.m_blend_mode = in->read_u8();
	// The cache, visible and background values are read only to get past them; the record does not
	// keep them.
	if (f.has_cache)
		in->read_u8();
	if (f.has_visible)
		in->read_u8();
	if (f.has_background)
		in->read_u32();
}

uint32_t read_event_flags(stream* in, int movie_version)
{
	// Movies up to version 5 store 16 flag bits, so events from bit 16 up, key press among them,
	// can't occur there.
	return movie_version <= 5 ? in->read_u16() : in->read_u32();
}

// Reads handler records until a zero flag word or the end of the tag. A record has one action
// block but may name several events, so one swf_event is made for each known bit and they share
// the block: flags of 0x3 give two events, with codes 10 and 12.
void read_clip_actions(stream* in, int movie_version, array<swf_event*>& events)
{
	in->read_u16();
	read_event_flags(in, movie_version);
	const int end = in->get_tag_end_position();
	while (in->get_position() < end && !in->is_at_end())
	{
		in->align();
		const uint32_t flags = read_event_flags(in, movie_version);
		if (flags == 0)
			break;
		int event_length = static_cast<int>(in->read_u32());
		int key_code = 0;
		if (flags & k_key_press_bit)
		{
			key_code = in->read_u8();
			// The stored length counts the key code byte, the block's does not: a stored 21 has to
			// match a block of 20.
			--event_length;
		}
		smart_ptr<action_block> block = new (swf::MEMHINT_DEFAULT) action_block();
		if (!block)
			return;
		block->read(in, end);
		// After a mismatch the start of the next record is unknown, so reading stops; events
		// gathered from earlier records stay in the list.
		if (block->get_length() != event_length)
		{
			log_error("swf_event::read(), event_length = %d, but read %d\n", event_length, block->get_length());
			return;
		}
		if (flags > 0x80000)
			log_error("swf_event::read() -- unknown event type received, flags = 0x%x\n", flags);
		for (int bit = 0; bit < 19; ++bit)
		{
			if (!(flags & (1u << bit)))
				continue;
			swf_event* ev = new (swf::MEMHINT_DEFAULT) swf_event();
			if (!ev)
				return;
			ev->m_event_code = k_event_codes[bit];
			// Other events of the same record get key code 0.
			ev->m_key_code = (1u << bit) == k_key_press_bit ? key_code : 0;
			ev->m_handler = block;
			if (!events.push_back(ev))
				delete ev;
		}
	}
}

} // namespace

//! Lays a place record out in one block and moves the parts in.
class place_object_builder
{
public:
	// Works out the offsets first, then makes one allocation and constructs the parts in place.
	// Offset 0 can mean "no such part" because the fixed fields fill the start of the block.
	// Returns null when the allocation fails.
	static place_object_2* build(const place_fields& f, int tag_type)
	{
		std::size_t size = align_up(sizeof(place_object_2));
		const std::size_t matrix_at = f.has_matrix ? take(size, sizeof(matrix)) : 0;
		const std::size_t cxform_at = f.has_cxform ? take(size, sizeof(cxform)) : 0;
		const std::size_t name_at = f.has_name ? take(size, sizeof(kx_string)) : 0;
		const std::size_t class_at = f.has_class_name ? take(size, sizeof(kx_string)) : 0;
		// Filters and blend mode live in the same effect, so either flag calls for it.
		const std::size_t effect_at = f.has_filters || f.has_blend ? take(size, sizeof(effect)) : 0;
		const std::size_t event_at = f.has_actions ? take(size, sizeof(array<swf_event*>)) : 0;
		void* memory = malloc_internal(size, swf::MEMHINT_DEFAULT);
		if (!memory)
			return nullptr;
		place_object_2* p = new (memory) place_object_2();
		char* base = static_cast<char*>(memory);
		p->m_matrix_offset = static_cast<uint8_t>(matrix_at);
		p->m_cxform_offset = static_cast<uint8_t>(cxform_at);
		p->m_name_offset = static_cast<uint8_t>(name_at);
		p->m_class_name_offset = static_cast<uint8_t>(class_at);
		p->m_effect_offset = static_cast<uint8_t>(effect_at);
		p->m_event_offset = static_cast<uint8_t>(event_at);
		if (matrix_at)
			new (base + matrix_at) matrix(f.mat);
		if (cxform_at)
			new (base + cxform_at) cxform(f.cx);
		if (name_at)
			new (base + name_at) kx_string(f.name);
		if (class_at)
			new (base + class_at) kx_string(f.class_name);
		if (effect_at)
			new (base + effect_at) effect(f.fx);
		if (event_at)
			new (base + event_at) array<swf_event*>();
		p->m_tag_type = static_cast<uint16_t>(tag_type);
		// These four were read as 16-bit values or are still 0, so the casts lose nothing.
		p->m_depth = static_cast<uint16_t>(f.depth);
		p->m_character_id = static_cast<uint16_t>(f.character_id);
		p->m_ratio = static_cast<uint16_t>(f.ratio);
		p->m_clip_depth = static_cast<uint16_t>(f.clip_depth);
		// The move flag with a character swaps the object at the depth, and without one changes it
		// in place. With neither, the record is a PLACE of character id 0.
		if (f.has_character)
			p->m_place_type = f.move ? place_object_2::REPLACE : place_object_2::PLACE;
		else
			p->m_place_type = f.move ? place_object_2::MOVE : place_object_2::PLACE;
		return p;
	}

	static array<swf_event*>* events(place_object_2* p)
	{
		return p->m_event_offset ? reinterpret_cast<array<swf_event*>*>(reinterpret_cast<char*>(p) + p->m_event_offset)
								 : nullptr;
	}

	static void link_depth_tables(place_object_2* p, movie_definition_sub* m)
	{
		// The old entries are fetched before the new ones are stored, or the record would become
		// its own predecessor. If the depth had matrix A and this tag brings B, m_previous_matrix
		// gets A and the table then holds B. A tag without a matrix leaves A in the table for the
		// next one.
		m->m_depth_matrix_table.get(p->m_depth, &p->m_previous_matrix);
		m->m_depth_cxform_table.get(p->m_depth, &p->m_previous_cxform);
		char* base = reinterpret_cast<char*>(p);
		if (p->m_matrix_offset)
			m->m_depth_matrix_table.set(p->m_depth, reinterpret_cast<matrix*>(base + p->m_matrix_offset));
		if (p->m_cxform_offset)
			m->m_depth_cxform_table.set(p->m_depth, reinterpret_cast<cxform*>(base + p->m_cxform_offset));
	}

private:
	// Hands out the current end as the part's offset and moves the end to the next aligned
	// position: from 64, a 24-byte part lands at 64 and size becomes 96 with 16-byte alignment.
	static std::size_t take(std::size_t& size, std::size_t bytes)
	{
		const std::size_t at = size;
		size = align_up(size + bytes);
		return at;
	}
};

// The event list is laid out last, so this sum is the largest offset it can get, and its own size
// need not be counted.
static_assert(align_up(sizeof(place_object_2)) + align_up(sizeof(matrix)) + align_up(sizeof(cxform))
			+ 2 * align_up(sizeof(kx_string)) + align_up(sizeof(effect)) < 256,
	"every part offset of a place record fits in a byte");

place_object_2* place_object_2::read(stream* in, int tag_type, int movie_version, movie_definition_sub* m)
{
	place_fields f;
	if (tag_type == 4)
		read_place_object_1(in, f);
	else
		read_place_object_2_3(in, tag_type, f);
	place_object_2* p = place_object_builder::build(f, tag_type);
	if (!p)
		return nullptr;
	place_object_builder::link_depth_tables(p, m);
	// has_actions made build reserve the event list, so events can't return null here.
	if (f.has_actions)
		read_clip_actions(in, movie_version, *place_object_builder::events(p));
	return p;
}

// The parts were built by placement new inside this record's block, so their destructors are
// called by hand and their memory goes with the record. The events are separate heap objects and
// are deleted one by one.
place_object_2::~place_object_2()
{
	char* base = reinterpret_cast<char*>(this);
	if (m_name_offset)
		reinterpret_cast<kx_string*>(base + m_name_offset)->~kx_string();
	if (m_class_name_offset)
		reinterpret_cast<kx_string*>(base + m_class_name_offset)->~kx_string();
	if (m_effect_offset)
		reinterpret_cast<effect*>(base + m_effect_offset)->~effect();
	if (array<swf_event*>* list = place_object_builder::events(this))
	{
		for (swf_event* ev : *list)
			delete ev;
		list->~array<swf_event*>();
	}
}

template <typename T>
const T* place_object_2::part(uint8_t offset) const
{
	return offset ? reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + offset) : nullptr;
}

const matrix* place_object_2::get_matrix() const
{
	return part<matrix>(m_matrix_offset);
}

const cxform* place_object_2::get_cxform() const
{
	return part<cxform>(m_cxform_offset);
}

const char* place_object_2::get_name() const
{
	const kx_string* name = part<kx_string>(m_name_offset);
	return name ? name->c_str() : nullptr;
}

const char* place_object_2::get_class_name() const
{
	const kx_string* name = part<kx_string>(m_class_name_offset);
	return name ? name->c_str() : nullptr;
}

const effect* place_object_2::get_effect() const
{
	return part<effect>(m_effect_offset);
}

const array<swf_event*>* place_object_2::get_events() const
{
	return part<array<swf_event*> >(m_event_offset);
}

void place_object_2::execute(display_target* target)
{
	const char* name = get_name();
	switch (m_place_type)
	{
	case PLACE:
	{
		static const array<swf_event*> s_no_events;
		const array<swf_event*>* events = get_events();
		// The clip gets its own copy of the list; the events stay this record's.
		const array<swf_event*> copy = events ? *events : s_no_events;
		target->add_display_object(m_character_id, name ? name : "", copy, m_depth, m_tag_type != 4, get_cxform(),
			get_matrix(), get_effect(), get_ratio(), m_clip_depth);
		break;
	}
	case MOVE:
		target->move_display_object(m_depth, get_cxform(), get_matrix(), get_effect(), get_ratio(), m_clip_depth);
		break;
	case REPLACE:
		target->replace_display_object(m_character_id, name ? name : "", m_depth, get_cxform(), get_matrix(),
			get_effect(), get_ratio(), m_clip_depth);
		break;
	}
}

// A placed object is removed, a moved one gets the earlier transforms of its depth, or identity
// where none was recorded, and a replaced one is restored by running the tag that put the previous
// object there.
void place_object_2::execute_state_reverse(display_target* target, int frame)
{
	switch (m_place_type)
	{
	case PLACE:
		target->remove_display_object(m_depth, id_for_key());
		break;
	case MOVE:
		target->move_display_object(m_depth, m_previous_cxform ? m_previous_cxform : &cxform::identity,
			m_previous_matrix ? m_previous_matrix : &matrix::identity, get_effect(), get_ratio(), m_clip_depth);
		break;
	case REPLACE:
		// A REPLACE never comes from type 4, whose reader leaves the move flag false, so -1 is the
		// id that id_for_key would give.
		if (execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, -1))
			previous->execute_state(target);
		else
			log_error("reverse REPLACE can't find previous replace or add tag(%d, %d)\n", frame, m_depth);
		break;
	}
}

// Packs the depth into the high 16 bits and id_for_key into the low 16: character 5 at depth 2
// gives 0x20005 for type 4 and 0x2FFFF for the later types. A MOVE brings no character and gives
// -1.
int place_object_2::get_depth_id_of_replace_or_add_tag() const
{
	if (m_place_type == MOVE)
		return -1;
	return static_cast<int>((static_cast<uint32_t>(m_depth) << 16) | (static_cast<uint32_t>(id_for_key()) & 0xFFFF));
}

} // namespace swfrt
