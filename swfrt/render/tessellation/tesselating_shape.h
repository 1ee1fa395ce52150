#ifndef SWFRT_RENDER_TESSELATING_SHAPE_H
#define SWFRT_RENDER_TESSELATING_SHAPE_H

namespace swfrt
{
namespace tesselate_new
{
class mesh_accepter;
}

namespace tesselate
{

class trapezoid_accepter;

//! What a shape offers the tessellators: it feeds them its paths.
class tesselating_shape
{
public:
	virtual ~tesselating_shape() {}
	virtual void tesselate(float error_tolerance, trapezoid_accepter* accepter) const = 0;
	virtual void tesselate_new(float error_tolerance, swfrt::tesselate_new::mesh_accepter* accepter) const = 0;
};

} // namespace tesselate
} // namespace swfrt

#endif
