#ifndef KV_TOOLS_AUNWRITE_AURNWRITER_H
#define KV_TOOLS_AUNWRITE_AURNWRITER_H

#include <string>
#include <vector>

#include "MusicDescription.h"
#include "WavSegment.h"

namespace aunwrite
{

//! Lays a described piece and its segments out as an "AurN" container.
class AurnWriter
{
public:
	//! False with a reason when the segments do not share one format.
	bool Write(const MusicDescription& music, const std::vector<WavSegment>& segments, std::vector<unsigned char>& out,
		std::string& error);
};

} // namespace aunwrite

#endif
