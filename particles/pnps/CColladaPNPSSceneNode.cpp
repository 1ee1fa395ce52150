/*
 * Turns one emitter record of a Collada database into a scene node that runs a PNPS particle
 * system. For render modes 0 and 1, create makes the system, copies the record's values into it by
 * parameter name and connects its output; mode 0 may add an orientation. On that system,
 * bindFamilyTracks attaches the scale animations found under the emitter's id, and prepareStep
 * passes on the camera's view matrix. Parameter names are plain strings, so the compiler does not
 * catch a misspelt one.
 */
#include "particles/pnps/CColladaPNPSSceneNode.h"

#include <string>

#include "particles/PSFamilies.h"

namespace pelune
{
namespace collada
{

namespace
{

const u32 PNPSBillboardMask = 0x60003;

core::vector3d<f32> pnpsVector(const f32* v)
{
	return core::vector3d<f32>(v[0], v[1], v[2]);
}

//! A record byte into the lowest byte of an otherwise zero 32-bit parameter.
s32 pnpsByte(u8 b)
{
	return static_cast<s32>(b);
}

} // namespace

namespace pnps_record
{

//! A value with its variation, its over-life switch and, without the switch, its fixed
//! scale: the parameters "<family>Variation", "<family>ScaleOverLife" and "<family>Scale".
template <class S>
void setScaled(S& s, const char* valueName, const std::string& family, f32 value, f32 variation, u8 overLife,
	f32 scale)
{
	// For the family "Size" this sets "SizeVariation", "SizeScaleOverLife" and, with the switch
	// off, "SizeScale". The value's name is passed separately because it need not follow the
	// family, as with "TargetSize" and "SpinTime".
	s.setParameter(valueName, value);
	s.setParameter((family + "Variation").c_str(), variation);
	s.setParameter((family + "ScaleOverLife").c_str(), pnpsByte(overLife));
	if (!overLife)
		s.setParameter((family + "Scale").c_str(), scale);
}

} // namespace pnps_record

CColladaPNPSSceneNode::CColladaPNPSSceneNode(const CColladaDatabase& database, const SPNPSEmitter& emitter,
	const res::vector<res::String>* forceNames, CRootSceneNode* root)
	: TResourceParticleNode(database, forceNames, root), Record(SPNPSEmitterRecord::of(emitter)),
	  Uid(database.getText(emitter.Id))
{
	// bindFamilyTracks builds a std::string from Uid, which is undefined for a null pointer.
	if (!Uid)
		Uid = "";
	OwnCurves[EPOC_SIZE_SCALE] = Record.SizeScaleOverLife != 0;
	OwnCurves[EPOC_SPEED_SCALE] = Record.SpeedScaleOverLife != 0;
	OwnCurves[EPOC_SPIN_SCALE] = Record.SpinScaleOverLife != 0;
	OwnCurves[EPOC_MOTION_RANDOM_SCALE] = Record.MotionRandomScaleOverLife != 0;
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

bool CColladaPNPSSceneNode::hasOwnCurve(E_PARTICLE_OWN_CURVE curve) const
{
	// The range test comes first, so EPOC_COUNT or a negative value gives false and never indexes
	// OwnCurves.
	return curve >= 0 && curve < EPOC_COUNT && OwnCurves[curve];
}

void CColladaPNPSSceneNode::copyRecord()
{
	System& s = *ParticleSystem;
	const SPNPSEmitterRecord& r = Record;
	copyCommonRecord(r);
	s.setParameter("BirthRateVariation", r.BirthRateVariation);
	s.setParameter("MaxParticlesVariation", r.MaxParticlesVariation);
	pnps_record::setScaled(s, "TargetSize", "Size", r.TargetSize, r.SizeVariation, r.SizeScaleOverLife, r.SizeScale);
	pnps_record::setScaled(s, "Speed", "Speed", r.Speed, r.SpeedVariation, r.SpeedScaleOverLife, r.SpeedScale);
	s.setParameter("Direction", pnpsVector(r.Direction));
	s.setParameter("DirectionVariation", pnpsVector(r.DirectionVariation));
	s.setParameter("StartAngleType", pnpsByte(r.StartAngleType));
	s.setParameter("SpinKeepAlignedToMotion", pnpsByte(r.SpinKeepAlignedToMotion));
	pnps_record::setScaled(s, "SpinTime", "Spin", r.SpinTime, r.SpinVariation, r.SpinScaleOverLife, r.SpinScale);
	s.setParameter("SpinPivotPoint", pnpsVector(r.SpinPivotPoint));
	s.setParameter("SpinAxisType", pnpsByte(r.SpinAxisType));
	s.setParameter("SpinAxis", pnpsVector(r.SpinAxis));
	s.setParameter("SpinAxisVariation", pnpsVector(r.SpinAxisVariation));
	pnps_record::setScaled(s, "MotionRandom", "MotionRandom", r.MotionRandom, r.MotionRandomVariation,
		r.MotionRandomScaleOverLife, r.MotionRandomScale);
	s.setParameter("TextureSubDiviseH", pnpsByte(r.TextureSubDiviseH));
	s.setParameter("TextureSubDiviseV", pnpsByte(r.TextureSubDiviseV));
	s.setParameter("TextureSubDiviseRandomPick", pnpsByte(r.TextureSubDiviseRandomPick));
}

void CColladaPNPSSceneNode::initParticleSystem(video::IVideoDriver* driver, bool billboards)
{
	// The system has to exist before copyRecord, which dereferences it, and before the
	// ViewRotMatrix lookup below.
	ParticleSystem.reset(ps::PSFamilies::createPNPS(billboards));
	copyRecord();
	connectOutput(driver, billboards, sharedTemplate(), Record.MaxParticles, PNPSBillboardMask);
	// Keeps the address the system returns for this parameter, so prepareStep can write the view
	// matrix there without another lookup by name.
	ViewRotation = static_cast<core::CMatrix4<f32>*>(ParticleSystem->getParameter("ViewRotMatrix"));
	ParticleSystem->setWorldMatrixPtr(&getAbsoluteTransformation());
}

void CColladaPNPSSceneNode::setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
	// The mask is taken from the mesh only when attaching succeeds; otherwise it is not touched
	// here.
	if (attachParticleMesh(mesh, Record.MaxParticles))
		AttributeMask = mesh->VertexStreams->getActiveAttributeMask();
}

void CColladaPNPSSceneNode::bindFamilyTracks()
{
	static const char* const Endings[4][2] = {{"_particle_size_scale", "SizeScaleTrack"},
		{"_particle_speed_scale", "SpeedScaleTrack"}, {"_spin_scale", "SpinScaleTrack"},
		{"_motion_random_scale", "MotionRandomScaleTrack"}};
	for (const auto& e : Endings)
	{
		// An id of "fire" looks for "fire_particle_size_scale" and hands a hit to
		// "SizeScaleTrack"; without an animation the parameter is not touched.
		const std::string name = std::string(Uid) + e[0];
		if (const SAnimation* animation = getDatabase().getAnimation(name.c_str()))
			ParticleSystem->setParameter(e[1], resolved(animation));
	}
}

void CColladaPNPSSceneNode::prepareStep()
{
	const scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	// Without a scene manager or an active camera, a default-constructed matrix replaces the last
	// view, so no stale camera stays in the system.
	if (ViewRotation)
		*ViewRotation = camera ? camera->getViewMatrix() : core::CMatrix4<f32>();
}

void CColladaPNPSSceneNode::bindForce(particle_system::CForceSceneNode* force)
{
	force->bind(this);
}

void CColladaPNPSSceneNode::applyOrientation(const SPNPSOrientationRecord& o)
{
	if (!ParticleSystem || !o.Enabled)
		return;
	System& s = *ParticleSystem;
	switch (o.Mode)
	{
	case 0:
		s.alignToVelocity();
		break;
	case 1:
		s.lockAxis(1, pnpsVector(o.Axis1));
		break;
	case 2:
		// Mode 2 treats the axes separately, so either, both or neither may be locked, and it
		// alone sets AxesFollowWorld.
		if (o.LockAxis0)
			s.lockAxis(0, pnpsVector(o.Axis0));
		if (o.LockAxis1)
			s.lockAxis(1, pnpsVector(o.Axis1));
		s.AxesFollowWorld = o.FollowWorld != 0;
		break;
	default:
		break;
	}
}

CPeluneNewParticleSystemSceneNode* CColladaPNPSSceneNode::create(const CColladaDatabase& database,
	video::IVideoDriver* driver, const SPNPSEmitter* emitter, const res::vector<res::String>* forceNames,
	CRootSceneNode* root)
{
	if (!emitter)
		return nullptr;
	CColladaPNPSSceneNode* node = new CColladaPNPSSceneNode(database, *emitter, forceNames, root);
	const SPNPSEmitterRecord& r = node->Record;
	// Higher render modes still yield a node, but without the setup below; null comes back only
	// for a missing emitter.
	if (r.RenderMode > 1)
		return node;
	node->initParticleSystem(driver, r.RenderMode == 0);
	// A zero offset means no orientation, and mode 1 ignores even a present one.
	const SPNPSOrientationRecord* orientation =
		r.RenderMode == 0 && r.Orientation ? database.get(core::ROffset<SPNPSOrientationRecord>{r.Orientation}) : nullptr;
	if (orientation)
		node->applyOrientation(*orientation);
	return node;
}

} // namespace collada
} // namespace pelune
