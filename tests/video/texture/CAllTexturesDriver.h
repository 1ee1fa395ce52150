#ifndef PELUNE_TESTS_CALLTEXTURESDRIVER_H
#define PELUNE_TESTS_CALLTEXTURESDRIVER_H

#include "video/driver/CNullDriver.h"

namespace pelune
{
namespace test
{

//! Null driver with every texture kind switched on, so loaders are not refused for features.
class CAllTexturesDriver : public video::CNullDriver
{
public:
	CAllTexturesDriver() : video::CNullDriver(static_cast<IDevice*>(nullptr))
	{
		for (u32 f : {video::EVDF_TEXTURE_NSQUARE, video::EVDF_TEXTURE_NPOT, video::EVDF_TEXTURE_3D,
				 video::EVDF_TEXTURE_CUBE_MAP})
			setFeature(f, true);
	}
};

} // namespace test
} // namespace pelune

#endif
