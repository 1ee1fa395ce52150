// Sort keys, boxes and the billboard and mesh bakes of the render-data model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "particles/CParticleBillboardTemplate.h"
#include "particles/PSFamilies.h"
#include "ResourceParticleFixture.h"
#include "tests/support/DriverFixture.h"

namespace
{
namespace billboardbake {

using namespace pelune;
using namespace pelune::ps;

typedef core::vector3d<f32> v3;
typedef PSManager::Mixin<SParticle, PGenerationModel, PSizeModel, PColorModel, PEmitterModel, PMotionModel,
	PForcesModel, PSpinModel, PLifeModel, PRenderDataBillboardModel<SParticle, true> >
	BakedSystem;

// Mirrors the bytes of one baked vertex: 12 for the position, 8 for the texture coordinates, 12
// for the normal and 4 for the colour, 36 in all without padding. bake() copies raw memory over
// it, so the fields must keep this order and size.
struct SBakedVertex
{
	v3 Position;
	f32 UV[2];
	v3 Normal;
	video::SColor Colour;
};

class BillboardBake : public test::NullDriverFixture<>
{
protected:
	// The template is prepared first because the system takes its mesh and index buffer as
	// parameters, and the parameters are set before init(). Eight is used for both the template
	// and MaxParticles. The vertex buffer starts empty; bake() gives it its memory.
	void SetUp() override
	{
		NullDriverFixture::SetUp();
		ASSERT_TRUE(Template.prepare(Driver, 8));
		S.reset(new BakedSystem());
		S->setParameter("MaxParticles", 8);
		S->setParameter("RenderMesh", Template.getMesh().get());
		S->setParameter("RenderMaterial", video::CMaterial::allocate(particletest::plainRenderer(Driver, "bake")));
		S->setParameter("OutIndexBuffer", Template.getIndexBuffer());
		S->setParameter("OutVertexBuffer", Driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, 0, nullptr, true));
		S->init();
	}
	// The system refers to the template's mesh and index buffer, and both were built with the
	// driver, so they are let go in that order before the base class tears down.
	void TearDown() override
	{
		S.reset();
		Template.release();
		NullDriverFixture::TearDown();
	}

	//! Bakes the particles into client memory and returns the vertices.
	std::vector<SBakedVertex> bake()
	{
		// Four vertices for each particle that will be drawn, which can be fewer than the
		// particles in the system.
		const u32 count = S->getDrawableParticleCount() * 4;
		Memory.assign(count * sizeof(SBakedVertex), 0);
		boost::intrusive_ptr<video::IBuffer> buffer = S->OutVertexBuffer;
		// The buffer writes straight into Memory, which is why the result can be read from there
		// after getRenderData(). Memory is a member so that it outlives this call, and the buffer
		// is pointed at it anew each time because assign() may move it.
		buffer->reset(static_cast<u32>(Memory.size()), Memory.data(), false);
		S->getRenderData(0);
		std::vector<SBakedVertex> out(count);
		std::memcpy(out.data(), Memory.data(), Memory.size());
		return out;
	}

	// Size 2 puts the corners of an unturned quad at -1 and 1. Take the returned reference as good
	// only until the next add(), since the container may move its elements when it grows.
	SParticle& add(const v3& position)
	{
		S->Particles.push_back(SParticle());
		SParticle& p = S->Particles.back();
		p.position = position;
		p.size = 2;
		p.color = video::SColor(255, 10, 20, 30);
		return p;
	}

	collada::CParticleBillboardTemplate Template;
	std::unique_ptr<BakedSystem> S;
	std::vector<u8> Memory;
};

TEST_F(BillboardBake, TheIdentityViewGivesTheCornerTable)
{
	ASSERT_EQ(sizeof(SBakedVertex), 36u);
	add(v3());
	const std::vector<SBakedVertex> v = bake();
	ASSERT_EQ(4u, v.size());
	// The quad runs from the upper right corner down, across to the left and up again. The
	// texture's u is 0 on the right side and 1 on the left.
	const v3 corners[4] = {v3(1, 1, 0), v3(1, -1, 0), v3(-1, -1, 0), v3(-1, 1, 0)};
	const f32 uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (int k = 0; k < 4; ++k)
	{
		EXPECT_EQ(corners[k], v[k].Position) << k;
		EXPECT_EQ(uv[k][0], v[k].UV[0]);
		EXPECT_EQ(uv[k][1], v[k].UV[1]);
		EXPECT_EQ(v3(0, 0, -1), v[k].Normal);
		EXPECT_EQ(video::SColor(255, 10, 20, 30), v[k].Colour);
	}
	EXPECT_EQ(6u, S->Data.Primitives.IndexCount);
}

TEST_F(BillboardBake, SpinTurnsTheQuadAQuarterAndTheAxisSignTurnsItTheOtherWay)
{
	SParticle& p = add(v3());
	// A quarter turn takes corner 0 from (1, 1) to (1, -1). With the spin axis along +x the same
	// angle takes it to (-1, 1) instead.
	p.spinAngle = 3.1415927f / 2;
	const std::vector<SBakedVertex> v = bake();
	EXPECT_NEAR(1.0f, v[0].Position.X, 1e-5f);
	EXPECT_NEAR(-1.0f, v[0].Position.Y, 1e-5f);
	S->Particles[0].spinAxis = v3(1, 0, 0);
	const std::vector<SBakedVertex> w = bake();
	EXPECT_NEAR(-1.0f, w[0].Position.X, 1e-5f);
	EXPECT_NEAR(1.0f, w[0].Position.Y, 1e-5f);
}

TEST_F(BillboardBake, VelocityAlignedQuadsPointUpAlongTheVelocity)
{
	S->VelocityAligned = true;
	SParticle& p = add(v3());
	p.velocity = v3(0, 5, 0);
	core::CMatrix4<f32> view;
	// A viewer whose up vector is x.
	view[0] = 0, view[1] = 1, view[4] = -1, view[5] = 0;
	S->ViewMatrix = view;
	const std::vector<SBakedVertex> v = bake();
	// Corners 0 and 3 are the ends of the upper edge, so their midpoint shows where the quad's up
	// side points. A quad that faced the viewer in the ordinary way would have it along x here.
	// The result is 1 and not 5: the speed does not stretch the quad.
	const v3 up = (v[0].Position + v[3].Position) * 0.5f;
	EXPECT_NEAR(1.0f, up.Y, 1e-5f);
	EXPECT_NEAR(0.0f, up.X, 1e-5f);
}

// The viewer's eye is the inverse view's translation: with a turned camera the view
// matrix's own translation lies elsewhere.
TEST_F(BillboardBake, ParticlesSortFarthestFromTheEyeFirst)
{
	core::CMatrix4<f32> view;
	// Camera at (10, 0, 0), turned a quarter turn about y: the view's translation is (0, 0, 10).
	view[0] = 0, view[2] = -1, view[8] = 1, view[10] = 0, view[14] = 10;
	S->ViewMatrix = view;
	// From the eye at (10, 0, 0) the distances are 1, 10 and 15, which gives the order 25, 0, 9.
	// Measured from the view's own translation (0, 0, 10) they would be about 13.5, 10 and 26.9,
	// and the order would be 25, 9, 0.
	add(v3(9, 0, 0));
	add(v3(0, 0, 0));
	add(v3(25, 0, 0));
	S->applyPRenderData(S->begin(), S->end());
	EXPECT_EQ(v3(25, 0, 0), S->Particles[0].position);
	EXPECT_EQ(v3(0, 0, 0), S->Particles[1].position);
	EXPECT_EQ(v3(9, 0, 0), S->Particles[2].position);
	EXPECT_FLOAT_EQ(1.0f, S->Particles[2].sortKey);
	// The box spans the particle positions only; their size of 2 does not widen it.
	EXPECT_EQ(v3(0, 0, 0), S->BBox.MinEdge);
	EXPECT_EQ(v3(25, 0, 0), S->BBox.MaxEdge);
}

TEST_F(BillboardBake, TheCountDrawnIsClampedToTheIndexBuffer)
{
	for (int i = 0; i < 11; ++i)
		add(v3(static_cast<f32>(i), 0, 0));
	// Eleven particles against room for eight: eight quads give 8 * 6 = 48 indices and 8 * 4 = 32
	// vertices.
	EXPECT_EQ(8u, S->getDrawableParticleCount());
	bake();
	EXPECT_EQ(48u, S->Data.Primitives.IndexCount);
	EXPECT_EQ(32u, S->Data.Primitives.VertexEnd);
}

TEST(BillboardIndices, SixteenBitIndicesStopAtTheLastQuadTheyReach)
{
	// There is no fixture here, so the test starts and ends the engine itself.
	pelune::init();
	video::IVideoDriver* d = video::createNullDriver(nullptr);
	const u16 quad[6] = {0, 1, 2, 0, 2, 3};
	// A 16-bit index reaches 65536 vertices, which is 16384 quads of four, so the 20000 asked for
	// are cut to that. The last quad, 16383, starts at vertex 65532 and its final index is 65532 +
	// 3 = 65535.
	boost::intrusive_ptr<video::IBuffer> b = collada::CParticleBillboardTemplate::makeIndices(d, quad, 6, 4, 20000);
	ASSERT_TRUE(b);
	EXPECT_EQ(16384u * 6 * 2, b->getSize());
	const u16* last = static_cast<const u16*>(b->getData()) + 16383 * 6;
	EXPECT_EQ(65535, last[5]);
	// The buffer is released before the driver that made it.
	b.reset();
	d->drop();
	pelune::exit();
}

TEST(GenericBake, AMeshParticleTurnsItsZAxisTowardsItsVelocity)
{
	// A zero vector part with a scalar part of 1 is the quaternion of no rotation.
	const core::CMatrix4<f32> m = PSGenericBaker<SParticle>::rotation(v3(), 1.0f);
	EXPECT_TRUE(m.getDefinitelyIdentityMatrix() || (m[0] == 1 && m[5] == 1 && m[10] == 1));
	// Velocity along +x: the quaternion turns +z onto +x.
	const v3 d(1, 0, 0);
	// For d = (1, 0, 0) the axis is (0, -1, 0) and phi is acos(0), a quarter turn. Negating the
	// axis gives a turn about +y, which carries +z onto +x.
	const v3 a = PSVariation::normalised(v3(d.Y, -d.X, 0));
	const f32 phi = std::acos(d.Z);
	const core::CMatrix4<f32> r = PSGenericBaker<SParticle>::rotation(-a * std::sin(phi / 2), std::cos(phi / 2));
	const v3 z = PSVariation::linear(r, v3(0, 0, 1));
	EXPECT_NEAR(1.0f, z.X, 1e-6f);
	EXPECT_NEAR(0.0f, z.Z, 1e-6f);
}

} // namespace billboardbake
} // namespace
