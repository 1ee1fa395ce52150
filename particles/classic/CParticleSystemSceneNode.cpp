/*
 * Runs and draws a particle system as a scene node. In an update the emitter adds particles, the
 * affectors change them in list order, and then the dead are dropped, the rest are moved and the
 * bounding box is rebuilt. Drawing turns the particles into squares facing the camera, in arrays
 * that are kept between frames. The node holds counted references to its emitter and affectors,
 * and the create methods give their callers the first reference. Saving writes the node, its
 * emitter and its affectors as one flat list, so reading back depends on the order of entries.
 */
#include "particles/classic/CParticleSystemSceneNode.h"

#include <algorithm>
#include <cstring>

#include "core/coreMath.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "core/os.h"
#include "particles/classic/CParticleAnimatedMeshSceneNodeEmitter.h"
#include "particles/classic/CParticleAttractionAffector.h"
#include "particles/classic/CParticleBoxEmitter.h"
#include "particles/classic/CParticleCylinderEmitter.h"
#include "particles/classic/CParticleFadeOutAffector.h"
#include "particles/classic/CParticleGravityAffector.h"
#include "particles/classic/CParticleMeshEmitter.h"
#include "particles/classic/CParticlePointEmitter.h"
#include "particles/classic/CParticleRingEmitter.h"
#include "particles/classic/CParticleRotationAffector.h"
#include "particles/classic/CParticleSizeAffector.h"
#include "particles/classic/CParticleSphereEmitter.h"
#include "particles/classic/CParticleSpinAffector.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace scene
{

// Indexed by the emitter type's value when saved and read, so the order must match the enum; the
// null ends the list.
const char* const ParticleEmitterTypeNames[] = {"Point", "AnimatedMesh", "Box", "Cylinder", "Mesh", "Ring", "Sphere",
	nullptr};
// Indexed by the affector type's value in the same way.
const char* const ParticleAffectorTypeNames[] = {"None", "Attract", "FadeOut", "Gravity", "Rotate", "Size", "Spin",
	nullptr};

namespace
{

// Takes radians, which is why clone multiplies its degrees by DEGTORAD before it constructs the
// copy.
core::quaternion particleNodeRotation(const core::vector3d<f32>& radians)
{
	core::quaternion q(radians);
	q.normalize();
	return q;
}

} // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(bool, s32 id, const core::vector3d<f32>& position,
	const core::vector3d<f32>& rotation, const core::vector3d<f32>& scale)
	: IParticleSystemSceneNode(id, position, particleNodeRotation(rotation), scale)
{
	setParticleSize(core::dimension2d<f32>(5.0f, 5.0f));
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
	// Gives back the references taken by setEmitter and addAffector.
	setEmitter(nullptr);
	removeAllAffectors();
}

void CParticleSystemSceneNode::onAnimate(u32 timeMs)
{
	ISceneNode::onAnimate(timeMs);
	// The particles follow os::Timer rather than timeMs, so a stopped timer freezes them while the
	// base node still animates.
	if (!os::Timer::isStopped())
		doParticleSystem(os::Timer::getTime());
}

bool CParticleSystemSceneNode::onRegisterSceneNode()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	// Made when there is first something to draw, then kept; if none could be made, the next
	// registration tries again.
	if (!Material && driver && driver->getMaterialRendererManager() && !Particles.empty())
		Material = driver->getMaterialRendererManager()->createMaterialInstance(video::EMT_UNLIT_NON_TEXTURED_BLEND);
	if (!Particles.empty() && SceneManager)
		SceneManager->registerNodeForRendering(this, Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC, nullptr,
			0x7FFFFFFF);
	return true;
}

void CParticleSystemSceneNode::setEmitter(IParticleEmitter* emitter)
{
	// Grabbing before dropping keeps an emitter alive when it is set again while already held.
	if (emitter)
		emitter->grab();
	if (Emitter)
		Emitter->drop();
	Emitter = emitter;
}

void CParticleSystemSceneNode::addAffector(IParticleAffector* affector)
{
	if (!affector)
		return;
	// The list has its own reference, so a caller that created the affector still has to drop its
	// own.
	affector->grab();
	Affectors.push_back(affector);
}

void CParticleSystemSceneNode::removeAllAffectors()
{
	for (IParticleAffector* a : Affectors)
		a->drop();
	Affectors.clear();
}

void CParticleSystemSceneNode::render(void*)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	const ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	// Four corners a particle are indexed by 16 bits: at most 16383 squares.
	const u32 count = std::min<u32>(static_cast<u32>(Particles.size()), 16383u);
	if (!driver || !camera || count == 0)
		return;
	// All squares share the camera's view direction, so the two axes are worked out once instead
	// of for each particle.
	core::vector3d<f32> view = camera->getTarget() - camera->getAbsolutePosition();
	// A camera placed on its own target gives no direction to normalise.
	if (view.getLengthSQ() == 0.0f)
		return;
	view.normalize();
	core::vector3d<f32> right = camera->getUpVector().crossProduct(view);
	// A zero product means that the up vector lies along the view, which leaves no sideways axis.
	if (right.getLengthSQ() == 0.0f)
		return;
	right.normalize();
	core::vector3d<f32> up = view.crossProduct(right);
	up.normalize();
	// Half sizes, since corners are measured from the centre: a width of 5 reaches 2.5 to each
	// side.
	right *= ParticleSize.Width * 0.5f;
	up *= ParticleSize.Height * 0.5f;

	const core::CMatrix4<f32>& toWorld = AbsoluteTransformation;
	Corners.resize(count * 4);
	const f32 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	for (u32 k = 0; k < count; ++k)
	{
		core::vector3d<f32> at = Particles[k].position;
		// Global particles already hold world positions; local ones follow the node because its
		// transform is applied at each draw.
		if (!ParticlesAreGlobal)
			toWorld.transformVect(at);
		const core::vector3d<f32> corner[4] = {at - right - up, at + right - up, at + right + up, at - right + up};
		for (u32 c = 0; c < 4; ++c)
		{
			CBillboardSceneNode::SVertex& v = Corners[k * 4 + c];
			v.Position = corner[c];
			v.TexCoord[0] = uv[c][0];
			v.TexCoord[1] = uv[c][1];
			v.Normal = -view;
			v.Color = Particles[k].color;
		}
	}
	// Indices depend on a square's number alone, so the array is kept when the count falls and
	// extended when it grows.
	if (CornerIndices.size() < count * 6)
	{
		// Six indices a square: 60 indices mean that 10 squares are done and filling starts at k =
		// 10.
		const u32 had = static_cast<u32>(CornerIndices.size()) / 6;
		CornerIndices.resize(count * 6);
		for (u32 k = had; k < count; ++k)
		{
			// Clockwise on the screen, the front the built-in materials draw (as a billboard's).
			const u16 b = static_cast<u16>(k * 4);
			// For k = 1 this gives 4, 6, 5 and 4, 7, 6, two triangles sharing the diagonal from
			// corner 4 to corner 6.
			const u16 quad[6] = {b, static_cast<u16>(b + 2), static_cast<u16>(b + 1), b, static_cast<u16>(b + 3),
				static_cast<u16>(b + 2)};
			std::copy(quad, quad + 6, CornerIndices.begin() + k * 6);
		}
		// The resize may have moved the array that the old buffer points into.
		CornerIndexBuffer.reset();
	}
	// The client buffers point into the arrays: made again whenever an array moves.
	if (!CornerStreams || CornerBufferData != Corners.data())
	{
		CornerStreams = video::CVertexStreams::allocate(1, video::EVAM_NORMAL | video::EVAM_COLOR0);
		// Sized by capacity, not by size: while the vector grows within its capacity the data does
		// not move, and the same buffer still covers it.
		boost::intrusive_ptr<video::IBuffer> vertices = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT,
			static_cast<u32>(Corners.capacity() * sizeof(CBillboardSceneNode::SVertex)), Corners.data(), false);
		if (!vertices)
			return;
		CornerStreams->setupStreams(vertices, video::EVAM_ALL);
		CornerBufferData = Corners.data();
	}
	if (!CornerIndexBuffer)
		CornerIndexBuffer = driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT,
			static_cast<u32>(CornerIndices.capacity() * sizeof(u16)), CornerIndices.data(), false);
	if (!CornerIndexBuffer)
		return;
	CornerStreams->setVertexCount(count * 4);
	// The corners are already in world space, so the world transform must be the identity or the
	// node's placement would be applied twice.
	driver->setTransform(video::ETS_WORLD, core::CMatrix4<f32>());
	driver->setMaterial(Material, Material ? Material->getTechnique() : 255);
	const video::CPrimitiveStream squares(CornerIndexBuffer, 0, count * 6, 0, count * 4, video::EIT_16BIT,
		video::EPT_TRIANGLES);
	driver->draw(CornerStreams, squares, nullptr);
}

// Update

void CParticleSystemSceneNode::doParticleSystem(u32 now)
{
	// A LastUpdateTime of 0 means that no update has run yet, so there is no time span to work
	// with.
	if (LastUpdateTime == 0 || now < LastUpdateTime)
	{
		// A clock that went back restarts the system, as a first update: the particles were
		// timed by the old clock.
		if (LastUpdateTime != 0)
			Particles.clear();
		LastUpdateTime = now;
		return;
	}
	const u32 elapsed = now - LastUpdateTime;
	LastUpdateTime = now;
	// A hidden node or a maximum rate of 0 stops new particles, while the living ones still age
	// and move below.
	if (Emitter && isVisible() && Emitter->getMaxParticlesPerSecond() != 0)
		emit(now, elapsed);
	if (Particles.empty())
		return;
	// Must come after emit, because the size and spin affectors draw their variation when
	// birthTime equals now, and before ageAndMove, which uses the velocities set here.
	for (IParticleAffector* a : Affectors)
		a->affect(now, Particles.data(), static_cast<u32>(Particles.size()));
	ageAndMove(now, elapsed);
}

void CParticleSystemSceneNode::emit(u32 now, u32 elapsed)
{
	SParticle* array = nullptr;
	// The subtraction is unsigned, so the particle count must not exceed MaxParticleCount; the cap
	// on added below keeps it that way.
	const u32 room = MaxParticleCount - static_cast<u32>(Particles.size());
	const s32 count = Emitter->emitt(now, elapsed, array, room);
	if (count <= 0 || !array)
		return;
	// Holds the limit even if an emitter returns more than the room it was given.
	const u32 added = std::min(static_cast<u32>(count), room);
	const core::CMatrix4<f32>& m = AbsoluteTransformation;
	for (u32 k = 0; k < added; ++k)
	{
		// A copy, because the array belongs to the emitter, which may reuse it at its next
		// emission.
		SParticle p = array[k];
		m.rotateVect(p.birthVelocity);
		// Global particles are put into world space once, at birth, and do not follow the node
		// afterwards.
		if (ParticlesAreGlobal)
			m.transformVect(p.position);
		Particles.push_back(p);
	}
}

void CParticleSystemSceneNode::ageAndMove(u32 now, u32 elapsed)
{
	// Starts from the node's own position in the space the particles use, so the box is valid even
	// if none survive.
	BoundingBox.reset(ParticlesAreGlobal ? AbsoluteTransformation.getTranslation() : core::vector3d<f32>());
	// Velocities are in units a millisecond: 0.03 over 20 ms moves a particle by 0.6.
	const f32 step = static_cast<f32>(elapsed);
	// One pass: the dead are dropped and the living move down, order kept.
	std::size_t kept = 0;
	for (std::size_t i = 0; i < Particles.size(); ++i)
	{
		SParticle& p = Particles[i];
		// A particle whose death time is exactly now lives through this update.
		if (p.deathTime < now)
			continue;
		p.position += p.velocity * step;
		BoundingBox.addInternalPoint(p.position);
		// kept is at most i, so a move down cannot overwrite a particle that is still to be looked
		// at.
		if (kept != i)
			Particles[kept] = p;
		++kept;
	}
	Particles.resize(kept);
	// The box so far encloses particle centres, so it is widened by half the larger side: a size
	// of 5 by 8 adds 4 in each direction.
	const f32 grow = std::max(ParticleSize.Width, ParticleSize.Height) * 0.5f;
	BoundingBox.MinEdge -= core::vector3d<f32>(grow, grow, grow);
	BoundingBox.MaxEdge += core::vector3d<f32>(grow, grow, grow);
	// The points were gathered in world space in this mode, while the node's box is kept in local
	// space.
	if (ParticlesAreGlobal)
		boxToLocalSpace();
}

// Finds the box around the transformed box without visiting its eight corners. Each new edge
// starts at the inverse's translation and adds, for each old axis, the smaller or the larger of
// the two products.
void CParticleSystemSceneNode::boxToLocalSpace()
{
	const core::CMatrix4<f32> inverse(AbsoluteTransformation, core::EM4CONST_INVERSE);
	const core::vector3d<f32> oldMin = BoundingBox.MinEdge;
	const core::vector3d<f32> oldMax = BoundingBox.MaxEdge;
	const f32 from[2][3] = {{oldMin.X, oldMin.Y, oldMin.Z}, {oldMax.X, oldMax.Y, oldMax.Z}};
	f32 lo[3] = {inverse[12], inverse[13], inverse[14]};
	f32 hi[3] = {inverse[12], inverse[13], inverse[14]};
	for (u32 a = 0; a < 3; ++a)
		for (u32 b = 0; b < 3; ++b)
		{
			const f32 e = inverse[a + 4 * b];
			const f32 p = e * from[0][b];
			const f32 q = e * from[1][b];
			// With an element of -1 and old edges 2 and 5 the products are -2 and -5, so the low
			// edge takes -5 and the high edge -2; a negative element swaps the edges.
			lo[a] += std::min(p, q);
			hi[a] += std::max(p, q);
		}
	BoundingBox = core::aabbox3d<f32>(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
}

// Attributes

void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addBool("GlobalParticles", ParticlesAreGlobal, false);
	out->addFloat("ParticleWidth", ParticleSize.Width, false);
	out->addFloat("ParticleHeight", ParticleSize.Height, false);
	// Written even without an emitter, because reading looks for this entry and stops early when
	// it is missing.
	out->addEnum("Emitter", Emitter ? static_cast<s32>(Emitter->getType()) : static_cast<s32>(EPET_COUNT),
		ParticleEmitterTypeNames, false);
	if (Emitter)
		Emitter->serializeAttributes(out, options);
	// Each affector is saved as its type followed by its own values; the reading loop relies on
	// this order.
	for (IParticleAffector* a : Affectors)
	{
		out->addEnum("Affector", static_cast<s32>(a->getType()), ParticleAffectorTypeNames, false);
		a->serializeAttributes(out, nullptr);
	}
	// This extra entry makes no affector when read back, so the loop steps over it.
	if (options && (options->Flags & 2))
		out->addEnum("Affector", static_cast<s32>(EPAT_NONE), ParticleAffectorTypeNames, false);
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	ParticlesAreGlobal = in->getBool("GlobalParticles");
	ParticleSize.Width = in->getFloat("ParticleWidth");
	ParticleSize.Height = in->getFloat("ParticleHeight");
	const s32 emitterIndex = in->findAttribute("Emitter");
	// Without this entry the present emitter and affectors stay as they are.
	if (emitterIndex < 0)
		return;
	setEmitter(nullptr);
	// A new emitter of the named kind takes these values until its own are read.
	const auto withDefaults = [](auto make) -> IParticleEmitter* {
		return make(core::vector3d<f32>(0.0f, 0.03f, 0.0f), 5u, 10u, video::SColor(255, 0, 0, 0),
			video::SColor(255, 255, 255, 255), 2000u, 4000u, 0);
	};
	const core::vector3d<f32> origin;
	// The create methods return an object with one reference, which Emitter takes over directly;
	// setEmitter would add a second one and the emitter would outlive the node.
	switch (in->getEnum(emitterIndex, ParticleEmitterTypeNames))
	{
	case EPET_POINT:
		Emitter = withDefaults([&](auto... a) { return createPointEmitter(a...); });
		break;
	case EPET_BOX:
		Emitter = withDefaults(
			[&](auto... a) { return createBoxEmitter(core::aabbox3d<f32>(-10, 0, -10, 5, 30, 10), a...); });
		break;
	// The shaped emitters below keep their values in the list too, so they come back as saved.
	case EPET_CYLINDER:
		Emitter = withDefaults([&](auto... a) {
			return createCylinderEmitter(origin, 1.0f, core::vector3d<f32>(0, 1, 0), 1.0f, false, a...);
		});
		break;
	case EPET_RING:
		Emitter = withDefaults([&](auto... a) { return createRingEmitter(origin, 1.0f, 1.0f, a...); });
		break;
	case EPET_SPHERE:
		Emitter = withDefaults([&](auto... a) { return createSphereEmitter(origin, 1.0f, a...); });
		break;
	// The two mesh kinds have no case here, so they leave the node without an emitter.
	default:
		break;
	}
	// The emitter's result is the index of the last value it read; 0 stands for no emitter.
	const s32 last = Emitter ? Emitter->deserializeAttributes(0, in, nullptr) : 0;
	s32 index = affectorStart(emitterIndex, last);
	removeAllAffectors();
	const s32 count = in->getAttributeCount();
	while (index < count)
	{
		// The first entry with another name ends the affectors.
		const char* name = in->getAttributeName(index);
		if (!name || std::strcmp(name, "Affector") != 0)
			break;
		const s32 type = in->getEnum(index, ParticleAffectorTypeNames);
		++index;
		IParticleAffector* affector = nullptr;
		switch (type)
		{
		case EPAT_FADE_OUT:
			affector = createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
			break;
		case EPAT_GRAVITY:
			affector = createGravityAffector(core::vector3d<f32>(0.0f, -0.03f, 0.0f), 1000);
			break;
		case EPAT_SCALE:
			affector = createSizeAffector(1.0f, 0.0f, 1000, 0);
			break;
		case EPAT_SPIN:
			affector = createSpinAffector(1000, 0.0f);
			break;
		default:
			break;
		}
		// A type without a case is passed over, and the loop goes on at the very next entry.
		if (!affector)
			continue;
		// The starting values given above stay wherever the list has no entry. The returned index
		// is where the next affector is looked for.
		index = affector->deserializeAttributes(index, in, options);
		addAffector(affector);
		// addAffector took its own reference, so the one from creation is given back.
		affector->drop();
	}
}

// With the emitter entry at 10 and its last value at 18, the affectors start at 19; with a last
// index of 0 they start at 11.
s32 CParticleSystemSceneNode::affectorStart(s32 emitterIndex, s32 lastRead) const
{
	// The affectors follow the emitter's own values; an emitter without values of its own (or
	// none at all) is followed by them directly.
	if (Emitter && lastRead > emitterIndex)
		return lastRead + 1;
	return emitterIndex + 1;
}

// Copy

ISceneNode* CParticleSystemSceneNode::clone()
{
	core::vector3d<f32> degrees;
	Rotation.toEulerDegree(degrees);
	// Brings negative angles into the positive range: -90 becomes 270.
	for (f32* d : {&degrees.X, &degrees.Y, &degrees.Z})
		if (*d < 0.0f)
			*d += 360.0f;
	CParticleSystemSceneNode* copy =
		new CParticleSystemSceneNode(false, getID(), Position, degrees * core::DEGTORAD, Scale);
	copy->cloneMembers(this);
	// The copy gets its own material, so changing one node's material does not touch the other's.
	copy->Material = Material ? Material->clone() : nullptr;
	// Affectors keep state (clocks): the copy gets its own.
	for (IParticleAffector* a : Affectors)
	{
		IParticleAffector* own = a->cloneAffector();
		copy->addAffector(own);
		// After this the copy's list holds the one remaining reference.
		own->drop();
	}
	copy->ParticleSize = ParticleSize;
	// Makes the copy's next update span the time since this node's last one, instead of being
	// taken as a first update.
	copy->LastUpdateTime = LastUpdateTime;
	copy->ParticlesAreGlobal = ParticlesAreGlobal;
	// A null result leaves the copy without an emitter.
	if (IParticleEmitter* emitter = cloneEmitter(copy))
	{
		copy->setEmitter(emitter);
		emitter->drop();
	}
	return copy;
}

// Rebuilds an emitter of the same kind from its getters through the create methods of into. The
// new emitter is not attached; the caller gets its first reference and must set and drop it, as
// clone does.
IParticleEmitter* CParticleSystemSceneNode::cloneEmitter(CParticleSystemSceneNode* into) const
{
	if (!Emitter)
		return nullptr;
	const IParticleEmitter& e = *Emitter;
	// Passes on the eight values that the emitter kinds share, so a case adds just its own shape
	// values in front of them.
	const auto common = [&](auto make) {
		return make(e.getDirection(), e.getMinParticlesPerSecond(), e.getMaxParticlesPerSecond(),
			e.getMinStartColor(), e.getMaxStartColor(), e.getMinLifeTime(), e.getMaxLifeTime(),
			e.getMaxAngleDegrees());
	};
	switch (e.getType())
	{
	case EPET_POINT:
		return common([&](auto... a) -> IParticleEmitter* { return into->createPointEmitter(a...); });
	case EPET_BOX:
	{
		// The cast is unchecked and relies on getType naming the interface that the object really
		// has, as do the casts in the other cases.
		const auto& box = static_cast<const IParticleBoxEmitter&>(e);
		return common([&](auto... a) -> IParticleEmitter* { return into->createBoxEmitter(box.getBox(), a...); });
	}
	case EPET_CYLINDER:
	{
		const auto& c = static_cast<const IParticleCylinderEmitter&>(e);
		return common([&](auto... a) -> IParticleEmitter* {
			return into->createCylinderEmitter(c.getCenter(), c.getRadius(), c.getNormal(), c.getLength(),
				c.getOutlineOnly(), a...);
		});
	}
	case EPET_RING:
	{
		const auto& r = static_cast<const IParticleRingEmitter&>(e);
		return common([&](auto... a) -> IParticleEmitter* {
			return into->createRingEmitter(r.getCenter(), r.getRadius(), r.getRingThickness(), a...);
		});
	}
	case EPET_SPHERE:
	{
		const auto& s = static_cast<const IParticleSphereEmitter&>(e);
		return common(
			[&](auto... a) -> IParticleEmitter* { return into->createSphereEmitter(s.getCenter(), s.getRadius(), a...); });
	}
	case EPET_MESH:
	{
		const auto& m = static_cast<const IParticleMeshEmitter&>(e);
		// The direction is taken out of the pack because the create method expects it between the
		// normal flag and its modifier.
		return common([&](const core::vector3d<f32>& direction, auto... a) -> IParticleEmitter* {
			// Both emitters share the same mesh through the counted pointer.
			return into->createMeshEmitter(m.getMesh(), m.getUseNormalDirection(), direction,
				m.getNormalDirectionModifier(), m.getMBNumber(), m.getEveryMeshVertex(), a...);
		});
	}
	case EPET_ANIMATED_MESH:
	{
		const auto& m = static_cast<const IParticleAnimatedMeshSceneNodeEmitter&>(e);
		return common([&](const core::vector3d<f32>& direction, auto... a) -> IParticleEmitter* {
			// Here the animated node goes through cloneNode first, unlike the mesh above, which is
			// passed on as it is.
			return into->createAnimatedMeshSceneNodeEmitter(
				CParticleAnimatedMeshSceneNodeEmitter::cloneNode(m.getAnimatedMeshSceneNode()), m.getUseNormalDirection(),
				direction, m.getNormalDirectionModifier(), m.getMBNumber(), m.getEveryMeshVertex(), a...);
		});
	}
	default:
		return nullptr;
	}
}

// Create operations

IParticleAnimatedMeshSceneNodeEmitter* CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(
	IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3d<f32>& direction,
	f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minPerSecond, u32 maxPerSecond,
	const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
	s32 maxAngleDegrees)
{
	// As with the other create methods, the result is not attached to this node: the caller passes
	// it to setEmitter or addAffector and then drops its own reference.
	return new CParticleAnimatedMeshSceneNodeEmitter(node, useNormalDirection, direction, normalDirectionModifier,
		mbNumber, everyMeshVertex, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		maxAngleDegrees);
}

IParticleBoxEmitter* CParticleSystemSceneNode::createBoxEmitter(const core::aabbox3d<f32>& box,
	const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
{
	return new CParticleBoxEmitter(box, direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor,
		minLifeTime, maxLifeTime, maxAngleDegrees);
}

IParticleCylinderEmitter* CParticleSystemSceneNode::createCylinderEmitter(const core::vector3d<f32>& center,
	f32 radius, const core::vector3d<f32>& normal, f32 length, bool outlineOnly, const core::vector3d<f32>& direction,
	u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
	u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
{
	return new CParticleCylinderEmitter(center, radius, normal, length, outlineOnly, direction, minPerSecond,
		maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime, maxAngleDegrees);
}

IParticleMeshEmitter* CParticleSystemSceneNode::createMeshEmitter(const boost::intrusive_ptr<IMesh>& mesh,
	bool useNormalDirection, const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber,
	bool everyMeshVertex, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
{
	// The mesh is counted during construction, so later changes of mesh should go through setMesh.
	return new CParticleMeshEmitter(mesh, useNormalDirection, direction, normalDirectionModifier, mbNumber,
		everyMeshVertex, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		maxAngleDegrees);
}

IParticleEmitter* CParticleSystemSceneNode::createPointEmitter(const core::vector3d<f32>& direction, u32 minPerSecond,
	u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime,
	u32 maxLifeTime, s32 maxAngleDegrees)
{
	return new CParticlePointEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime,
		maxLifeTime, maxAngleDegrees);
}

IParticleRingEmitter* CParticleSystemSceneNode::createRingEmitter(const core::vector3d<f32>& center, f32 radius,
	f32 ringThickness, const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
	const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
	s32 maxAngleDegrees)
{
	return new CParticleRingEmitter(center, radius, ringThickness, direction, minPerSecond, maxPerSecond,
		minStartColor, maxStartColor, minLifeTime, maxLifeTime, maxAngleDegrees);
}

IParticleSphereEmitter* CParticleSystemSceneNode::createSphereEmitter(const core::vector3d<f32>& center, f32 radius,
	const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
{
	return new CParticleSphereEmitter(center, radius, direction, minPerSecond, maxPerSecond, minStartColor,
		maxStartColor, minLifeTime, maxLifeTime, maxAngleDegrees);
}

IParticleAttractionAffector* CParticleSystemSceneNode::createAttractionAffector(const core::vector3d<f32>& point,
	f32 speed, bool attract, bool affectX, bool affectY, bool affectZ)
{
	// Reading a saved node does not come through here, since deserializeAttributes has no case for
	// this kind.
	return new CParticleAttractionAffector(point, speed, attract, affectX, affectY, affectZ);
}

IParticleFadeOutAffector* CParticleSystemSceneNode::createFadeOutParticleAffector(const video::SColor& targetColor,
	u32 fadeOutTime)
{
	return new CParticleFadeOutAffector(targetColor, fadeOutTime);
}

IParticleGravityAffector* CParticleSystemSceneNode::createGravityAffector(const core::vector3d<f32>& gravity,
	u32 timeForceLost)
{
	return new CParticleGravityAffector(gravity, timeForceLost);
}

IParticleRotationAffector* CParticleSystemSceneNode::createRotationAffector(const core::vector3d<f32>& speed,
	const core::vector3d<f32>& pivotPoint)
{
	// Speed and pivot are vectors of the same type, so swapped arguments would still compile.
	return new CParticleRotationAffector(speed, pivotPoint);
}

IParticleSizeAffector* CParticleSystemSceneNode::createSizeAffector(f32 targetSize, f32 variation, u32 growForTime,
	u32 fadeForTime)
{
	// A grow or fade time of 0 turns that phase off, because affect tests for a time above 0.
	return new CParticleSizeAffector(targetSize, variation, growForTime, fadeForTime);
}

IParticleSpinAffector* CParticleSystemSceneNode::createSpinAffector(u32 spinTime, f32 variation)
{
	// A spin time of 0 becomes 1000 here; to stop the spinning, call setSpinTime with 0
	// afterwards.
	return new CParticleSpinAffector(spinTime, variation);
}

} // namespace scene
} // namespace pelune
