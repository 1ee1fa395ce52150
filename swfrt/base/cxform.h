#ifndef SWFRT_BASE_CXFORM_H
#define SWFRT_BASE_CXFORM_H

#include "swfrt/base/rgba.h"

namespace swfrt
{

class stream;

//! A colour transform: per channel (r, g, b, a) c' = c * mult + add. Stored results that are
//! not finite become 0.
struct cxform
{
	float m_[4][2];

	static const cxform identity;

	cxform();

	void read_rgb(stream* in);
	void read_rgba(stream* in);
	//! Applying the result equals applying c and then the old this.
	void concatenate(const cxform& c);
	rgba transform(const rgba& in) const;
	void clamp();
	void print() const;

private:
	void read(stream* in, int channels);
};

} // namespace swfrt

#endif
