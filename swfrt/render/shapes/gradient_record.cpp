/*
 * Reads a stop in stream order: the ratio byte, then the colour.
 */
#include "swfrt/render/shapes/gradient_record.h"

#include "swfrt/base/stream.h"

namespace swfrt
{

void gradient_record::read(stream* in, int tag_type)
{
	m_ratio = in->read_u8();
	m_color.read(in, tag_type);
}

} // namespace swfrt
