/*
 * Places a textured quad over a world position and turns it by an angle that depends on the camera
 * distance. Registration hands the node to the scene manager unless the occlusion test blocks it;
 * render() then has updateQuad() rebuild the corners from the driver's view and projection
 * matrices and the active camera, and draw() submits them as a triangle strip. The Vertices array
 * is shared with the vertex buffer made in createStreams(), so positions and normals are rewritten
 * in place, while the texture coordinates stay as the constructor set them.
 */
#include "collada/resource/CCoronasSceneNode.h"

#include <cmath>
#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "core/attributes/IAttributes.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{

namespace
{
namespace coronas {

typedef core::vector3d<f32> v3;

// 12 + 8 + 12 + 4 bytes without padding: createStreams() hands the raw array to the driver, so a
// field added here changes the vertex layout.
static_assert(sizeof(CCoronasSceneNode::SVertex) == 36, "position, texture coordinate, normal, colour");

const f32 Pi = 3.1415927f;
//! The distance over which the spin grows by rate × π.
const f64 SpinDistance = 50.0;
const u8 NoTechnique = 0xFF;
const u32 VertexCount = 4;
// Follows the corner order of updateQuad(): u is 1 on the +e side, v is 1 on the -f side.
const f32 RecordTexCoords[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
const f32 FreeTexCoords[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
//! Below this the corona lies in the eye's plane and has no screen position.
const f32 SmallestDepth = 1e-6f;

v3 normalised(const v3& v)
{
	const f32 length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
	return length != 0.0f ? v3(v.X / length, v.Y / length, v.Z / length) : v;
}

// A singular matrix gives the identity, so the quad is still computed from defined values.
core::CMatrix4<f32> inverseOrIdentity(const core::CMatrix4<f32>& m)
{
	core::CMatrix4<f32> inverse;
	if (!m.getInverse(inverse))
		inverse.makeIdentity();
	return inverse;
}

//! Screen space back to world space, each matrix applied on its own without a division
//! by w, as the quad has always been placed.
struct SUnprojection
{
	core::CMatrix4<f32> InverseView;
	core::CMatrix4<f32> InverseProjection;

	v3 operator()(const v3& p) const
	{
		v3 q, r;
		InverseProjection.transformVect(q, p);
		InverseView.transformVect(r, q);
		return r;
	}
};

//! A rotation by |angle| about axis, applied as a row vector times the matrix.
class CAxisRotation
{
public:
	CAxisRotation(const v3& axis, f32 angle)
	{
		// For a negative angle both the axis and the sine change sign, and the two cancel. At -90
		// degrees s is -0.707 and n is -axis, so x, y and z equal those of +90 degrees. The axis
		// must have unit length.
		const v3 n = angle >= 0.0f ? axis : v3(-axis.X, -axis.Y, -axis.Z);
		const f32 s = std::sin(angle * 0.5f);
		const f32 w = std::cos(angle * 0.5f);
		const f32 x = n.X * s, y = n.Y * s, z = n.Z * s;
		// The matrix of the quaternion (x, y, z, w). A quarter turn about Z gives R[1] = 1 and
		// R[4] = -1, taking (1, 0, 0) to (0, 1, 0).
		R[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
		R[1] = 2.0f * x * y + 2.0f * w * z;
		R[2] = 2.0f * x * z - 2.0f * w * y;
		R[4] = 2.0f * x * y - 2.0f * w * z;
		R[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
		R[6] = 2.0f * y * z + 2.0f * w * x;
		R[8] = 2.0f * x * z + 2.0f * w * y;
		R[9] = 2.0f * y * z - 2.0f * w * x;
		R[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
	}

	v3 apply(const v3& v) const
	{
		return v3(v.X * R[0] + v.Y * R[4] + v.Z * R[8], v.X * R[1] + v.Y * R[5] + v.Z * R[9],
			v.X * R[2] + v.Y * R[6] + v.Z * R[10]);
	}

private:
	// Indexed as rows of four; elements 3 and 7 are neither set nor read.
	f32 R[11];
};

} // namespace coronas

} // namespace

CCoronasSceneNode::CCoronasSceneNode(const CColladaDatabase& database, video::IVideoDriver* driver,
	const SCoronas& record, CRootSceneNode* root)
	: ISceneNode(-1), Occlusion(nullptr), RotationRate(record.RotationRate), RotationBase(record.BaseAngle),
	  RecordFlag(record.Flag != 0), Size(record.Width, record.Height), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f),
	  Vertices(), Root(root)
{
	Kept[0] = record.Kept[0];
	Kept[1] = record.Kept[1];
	setName(database.getText(record.Name));
	createStreams(driver);
	for (SVertex& v : Vertices)
		v.Colour = video::SColor(255, 255, 255, 255);
	setTexCoords(coronas::RecordTexCoords);
}

CCoronasSceneNode::CCoronasSceneNode(video::IVideoDriver* driver,
	const boost::intrusive_ptr<video::CMaterial>& material, const core::dimension2d<f32>& size, video::SColor colour)
	: ISceneNode(-1), Occlusion(nullptr), RotationRate(0.0f), RotationBase(0.0f), RecordFlag(false), Size(size),
	  Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), Material(material), Vertices(), Root(nullptr)
{
	Kept[0] = Kept[1] = 0.0f;
	createStreams(driver);
	for (SVertex& v : Vertices)
		v.Colour = colour;
	setTexCoords(coronas::FreeTexCoords);
}

CCoronasSceneNode::~CCoronasSceneNode()
{
	// The buffer under the streams points into Vertices, so a reference taken through
	// getVertexStreams() must not be used for drawing once the node is gone.
	Streams.reset();
	Material.reset();
}

void CCoronasSceneNode::createStreams(video::IVideoDriver* driver)
{
	Streams = video::CVertexStreams::allocate(1, video::EVAM_NORMAL | video::EVAM_COLOR0);
	// The buffer wraps the node's own vertices, so a rewritten quad needs no upload.
	boost::intrusive_ptr<video::IBuffer> buffer =
		driver ? driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, sizeof(Vertices), Vertices, false)
			   : boost::intrusive_ptr<video::IBuffer>();
	// Without a driver or buffer the streams still exist, with a count of four but no vertex
	// memory attached.
	if (buffer)
		Streams->setupStreams(buffer, video::EVAM_POSITION | video::EVAM_TEXCOORD0 | video::EVAM_NORMAL |
			video::EVAM_COLOR0);
	Streams->setVertexCount(coronas::VertexCount);
}

void CCoronasSceneNode::setTexCoords(const f32 (&uv)[4][2])
{
	for (u32 i = 0; i < coronas::VertexCount; ++i)
	{
		Vertices[i].TexCoord[0] = uv[i][0];
		Vertices[i].TexCoord[1] = uv[i][1];
	}
}

scene::E_SCENE_NODE_TYPE CCoronasSceneNode::getType() const
{
	return static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeType('c', 'r', 'n', 's'));
}

void CCoronasSceneNode::setSize(const core::dimension2d<f32>& size)
{
	// A zero extent would flatten the quad to a line in updateQuad(). Negative values pass and
	// mirror it.
	Size.Width = size.Width != 0.0f ? size.Width : 1.0f;
	Size.Height = size.Height != 0.0f ? size.Height : 1.0f;
}

bool CCoronasSceneNode::isBlocked() const
{
	const scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!Occlusion || !camera)
		return false;
	const coronas::v3 from = getAbsolutePosition();
	const coronas::v3 to = camera->getAbsolutePosition();
	const f32 segment[6] = {from.X, from.Y, from.Z, to.X, to.Y, to.Z};
	return Occlusion(segment);
}

bool CCoronasSceneNode::onRegisterSceneNode()
{
	// The non-null data is what makes render() draw. The result is true even when a blocked corona
	// registers nothing.
	if (SceneManager && !isBlocked())
		SceneManager->registerNodeForRendering(this, Material, reinterpret_cast<void*>(1), scene::ESNRP_AUTOMATIC,
			nullptr, 0x7FFFFFFF);
	return true;
}

f32 CCoronasSceneNode::getAngle(f64 distance) const
{
	// In radians. With base 0.2 and rate 1, a distance of 25 gives 0.2 + 0.5 × π, about 1.77.
	return RotationBase + static_cast<f32>(distance / coronas::SpinDistance) * coronas::Pi * RotationRate;
}

bool CCoronasSceneNode::updateQuad(video::IVideoDriver* driver, const scene::ICameraSceneNode* camera)
{
	const core::CMatrix4<f32>& view = driver->getTransform(video::ETS_VIEW);
	const core::CMatrix4<f32>& projection = driver->getTransform(video::ETS_PROJECTION);
	const coronas::SUnprojection unproject{coronas::inverseOrIdentity(view), coronas::inverseOrIdentity(projection)};

	const coronas::v3 position = getAbsolutePosition();
	coronas::v3 screen;
	(projection * view).transformVect(screen, position);
	// On false the vertices keep their previous values and render() skips the draw.
	if (std::fabs(screen.Z) <= coronas::SmallestDepth || !std::isfinite(screen.Z))
		return false;

	const coronas::v3 eye = camera->getAbsolutePosition();
	// Points from the target back to the eye and serves as both quad normal and turning axis. If
	// eye and target coincide it is zero, which leaves the quad unturned.
	const coronas::v3 n = coronas::normalised(eye - camera->getTarget());
	const coronas::v3 origin = unproject(coronas::v3(0.0f, 0.0f, 0.0f));
	// Subtracting the unprojected origin removes the translation, leaving the camera's right and
	// up directions in world space.
	const coronas::v3 right = coronas::normalised(unproject(coronas::v3(1.0f, 0.0f, 0.0f)) - origin);
	const coronas::v3 up = coronas::normalised(unproject(coronas::v3(0.0f, 1.0f, 0.0f)) - origin);
	// The division by depth happens here because transformVect() has not done it: X = 3 and Z = 6
	// give 1. Subtracting n moves the centre one unit along the view direction. The quad lies in a
	// plane tied to the camera, so it does not shrink as the corona gets farther away.
	const coronas::v3 centre = unproject(coronas::v3(2.0f * screen.X / screen.Z, 2.0f * screen.Y / screen.Z, 0.0f)) - n;

	const coronas::v3 d = eye - position;
	const f64 distance = std::sqrt(static_cast<f64>(d.X) * d.X + static_cast<f64>(d.Y) * d.Y +
		static_cast<f64>(d.Z) * d.Z);
	const coronas::CAxisRotation rotation(n, getAngle(distance));
	// e and f reach from the centre to the edges, so the quad is four times Size across: a Width
	// of 0.5 makes it 2 units wide.
	const coronas::v3 e = rotation.apply(right * (2.0f * Size.Width));
	const coronas::v3 f = rotation.apply(up * (2.0f * Size.Height));
	// Strip order: the two triangles share the diagonal between corners 1 and 2.
	const coronas::v3 corners[4] = {centre + e - f, centre + e + f, centre - e - f, centre - e + f};
	for (u32 i = 0; i < coronas::VertexCount; ++i)
	{
		std::memcpy(Vertices[i].Position, &corners[i].X, sizeof(Vertices[i].Position));
		std::memcpy(Vertices[i].Normal, &n.X, sizeof(Vertices[i].Normal));
	}
	return true;
}

void CCoronasSceneNode::draw(video::IVideoDriver* driver)
{
	// Read before it is changed, so that later draws get their own depth function back.
	const video::E_COMPARE_FUNC depth = driver->getDepthFunc();
	// The corners are already in world space, so the node's own transform must not be applied
	// again.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	driver->setMaterial(Material, Material ? Material->getTechnique() : coronas::NoTechnique);
	driver->setDepthFunc(video::ECF_ALWAYS);
	const video::CPrimitiveStream strip(boost::intrusive_ptr<video::IBuffer>(), 0, coronas::VertexCount, 0, coronas::VertexCount,
		static_cast<video::E_INDEX_TYPE>(0xFF), video::EPT_TRIANGLE_STRIP);
	driver->draw(Streams, strip, nullptr, nullptr);
	driver->setDepthFunc(depth);
}

void CCoronasSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	const scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;
	// updateQuad() has to stay on the left: it must run even when data is null.
	if (updateQuad(driver, camera) && data)
		draw(driver);
}

void CCoronasSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	if (!out)
		return;
	out->addFloat("Width", Size.Width);
	out->addFloat("Height", Size.Height);
	out->addColor("VColor", Vertices[0].Colour);
}

void CCoronasSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	if (!in)
		return;
	// Starts from the current size so that a missing attribute keeps its value; setSize() then
	// replaces zeros.
	core::dimension2d<f32> size = Size;
	if (in->findAttribute("Width") >= 0)
		size.Width = in->getFloat("Width");
	if (in->findAttribute("Height") >= 0)
		size.Height = in->getFloat("Height");
	if (in->findAttribute("VColor") >= 0)
		Vertices[0].Colour = in->getColor("VColor");
	setSize(size);
}

} // namespace collada
} // namespace pelune
