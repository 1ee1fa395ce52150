#ifndef PELUNE_COLLADA_SCOLLADA_H
#define PELUNE_COLLADA_SCOLLADA_H

#include <cstddef>

#include "collada/resource/resTypes.h"

// The records of a ".bdae" image, byte for byte as the file stores them (little-endian host).
// Fields the engine does not read are kept as padding so that every record has its size.

namespace pelune
{
namespace collada
{

using core::ROffset;

//! Kinds of an instance entry.
enum E_INSTANCE_KIND
{
	EIK_CAMERA = 1,
	EIK_CONTROLLER = 2,
	EIK_GEOMETRY = 3,
	EIK_LIGHT = 4,
	EIK_VISUAL_SCENE = 6,
	EIK_EMITTER = 9,
	EIK_PNPS_EMITTER = 10,
	EIK_CORONAS = 11,
	EIK_FORCE = 12,
	EIK_MODULAR_SKIN = 13
};

struct SInstanceEntry
{
	u32 Kind;
	ROffset<u8> Instance;
};

//! Instances of cameras, lights, forces and visual scenes: a url.
struct SInstanceUrl
{
	res::String File;
	res::String Url;
};
typedef SInstanceUrl SInstanceCamera;
typedef SInstanceUrl SInstanceLight;
typedef SInstanceUrl SInstanceForce;
typedef SInstanceUrl SInstanceVisualScene;

struct SPassAttributes
{
	u32 Reserved;
	u32 AttributeCount;
	ROffset<u8> Table;
};

struct SVertexInputList
{
	res::String Technique;
	s32 PassCount;
	ROffset<SPassAttributes> Passes;
};

struct SInstanceMaterial
{
	res::String File;
	res::String Url;
	s32 Material;
	u32 Reserved[2];
	//! By driver bits 0x60, 0x7, 0x18 (OpenGL ES 2) and 0x300.
	res::vector<SVertexInputList> Inputs[4];
	res::Slot AttributeMap;
	res::Slot Next;
};

//! Instances of geometries, controllers and coronas.
struct SInstanceGeometry
{
	res::String File;
	res::String Url;
	u32 Reserved;
	res::vector<SInstanceMaterial> MaterialBindings;
	s32 RenderingLayer;
};
typedef SInstanceGeometry SInstanceController;
typedef SInstanceGeometry SInstanceCoronas;

struct SInstanceEmitter
{
	res::String File;
	res::String Url;
	u32 Reserved;
	res::vector<SInstanceMaterial> MaterialBindings;
	s32 RenderingLayer;
	res::vector<res::String> Parameters;
};
typedef SInstanceEmitter SInstancePNPSEmitter;

struct SModule
{
	u32 Reserved;
	ROffset<SInstanceController> Controller;
};

struct SModuleCategory
{
	res::String Name;
	res::String Selected;
	s32 ModuleCount;
	ROffset<SModule> Modules;
};

struct SInstanceModularSkin
{
	u32 CategoryCount;
	ROffset<SModuleCategory> Categories;
	u32 ExtraSlots;
	u32 Reserved[2];
	s32 RenderingLayer;
};

struct SUserProperties
{
	res::String Text;
};

struct SBillboard
{
	u32 OrientationMode;
	u32 FacingReference;
	f32 AxisA[3];
	f32 AxisB[3];
};

struct SNode
{
	res::String Id;
	res::String Name;
	res::String ScopeId;
	f32 Translation[3];
	f32 Rotation[4];
	f32 Scale[3];
	u32 Visible;
	res::vector<SNode> Children;
	res::vector<SInstanceEntry> Instances;
	ROffset<SUserProperties> UserProperties;
	ROffset<SBillboard> Billboard;
};

struct SVisualScene
{
	res::String Id;
	res::String Name;
	s32 NodeCount;
	ROffset<SNode> Nodes;
};

struct SQuantisation
{
	f32 Scale[3];
	f32 Offset[3];
};

//! Interleaved vertices: per attribute an offset, a value type and a component count.
struct SSingleStream
{
	u32 Stride;
	u32 Reserved0;
	ROffset<u32> Offsets;
	u32 Reserved1;
	ROffset<u32> ValueTypes;
	u32 Reserved2;
	ROffset<u32> ComponentCounts;
	u32 Reserved3;
	ROffset<ROffset<SQuantisation> > Quantisation;
	ROffset<u8> Data;
	res::Slot VertexBuffer;
};

//! One attribute per stream, values packed without gaps.
struct SStreamEntry
{
	u32 ValueType;
	u32 ComponentCount;
	u32 ValueCount;
	ROffset<u8> Values;
	res::Slot VertexBuffer;
};

//! Stream index slots of a mesh buffer.
enum E_STREAM_INDEX
{
	ESI_POSITION = 0,
	ESI_NORMAL = 1,
	ESI_COLOR0 = 2,
	ESI_COLOR1 = 3,
	ESI_TEXCOORD0 = 4,
	ESI_BINORMAL0 = 8,
	ESI_TANGENT0 = 12,
	ESI_SKIN_WEIGHTS = 16,
	ESI_SKIN_INDICES = 17,
	ESI_COUNT = 18
};

struct SMeshBuffer
{
	u32 PrimitiveType;
	u32 Reserved0[2];
	s8 StreamIndex[ESI_COUNT];
	u8 Reserved1[2];
	u32 FirstVertex;
	u32 LastVertex;
	u32 IndexCount;
	ROffset<u8> Indices;
	res::Slot IndexBuffer;
	res::Slot SharedMeshBuffer;

	//! Indices are u16 below vertex 0x10000.
	u32 getIndexSize() const { return LastVertex < 0x10000 ? 2 : 4; }
};

struct SMesh
{
	u32 SingleStream;
	//! Stream entries, or the vertex count of a single stream.
	s32 StreamCount;
	ROffset<u8> Streams;
	s32 BufferCount;
	ROffset<SMeshBuffer> Buffers;
	f32 BoundingBox[6];
};

struct SGeometry
{
	res::String Id;
	u32 Reserved;
	u32 NotBuilt;
	ROffset<SMesh> Mesh;
};

enum E_CONTROLLER_KIND
{
	ECK_SKIN = 0,
	ECK_MORPH = 1
};

struct SController
{
	u32 Kind;
	res::String Id;
	ROffset<u8> Data;
};

struct SMorph
{
	res::String Source;
	u32 Method;
	u32 Reserved0[2];
	s32 TargetCount;
	//! Geometry indices in the file; the geometries themselves are kept in slots.
	ROffset<s32> Targets;
	u32 Reserved1;
	ROffset<f32> Weights;
};

struct SSkin
{
	u32 MatrixCount;
	ROffset<f32> InverseBindMatrices;
	u32 Reserved0[2];
	f32 BindShapeMatrix[16];
	u32 Reserved1[8];
	res::String Source;
	s32 JointCount;
	ROffset<res::String> Joints;
	u32 Reserved2;
	ROffset<u8> Influences;
	u32 Reserved3[2];
	u32 JointBoxCount;
	ROffset<f32> JointBoxes;
	res::Slot InfluenceBuffer;
	u8 WeightsPerVertex;
	u8 Reserved4[3];
};

struct SImage
{
	res::String Id;
	u32 Reserved;
	res::String File;
	u32 Kind;
	res::Slot Texture;
};

//! Value kinds of parameters; 11 to 14 are samplers.
enum E_PARAM_KIND
{
	EPK_SAMPLER_FIRST = 11,
	EPK_SAMPLER_LAST = 14
};

struct SParam
{
	res::String Name;
	res::String TargetReference;
	u32 ValueKind;
	u32 Reserved;
	ROffset<u32> ElementCount;
	ROffset<u8> Value;

	bool isSampler() const { return ValueKind >= EPK_SAMPLER_FIRST && ValueKind <= EPK_SAMPLER_LAST; }
};

struct SMaterial
{
	res::String Id;
	u32 Reserved0;
	res::String EffectFile;
	res::String EffectUrl;
	res::vector<SParam> Parameters;
	//! An effect index in the file (-1: in the effect file); the effect itself is kept in a slot.
	s32 Effect;
	u32 Reserved1[2];
};

struct SNewParam
{
	res::String Name;
	u32 ValueKind;
	u32 Semantic;
	u32 Dimensions;
	ROffset<u32> ArraySize;
	ROffset<u8> Default;

	bool isSampler() const { return ValueKind >= EPK_SAMPLER_FIRST && ValueKind <= EPK_SAMPLER_LAST; }
};

struct STechnique
{
	res::String Name;
	s32 PassCount;
	ROffset<u8> Passes;
};

struct SEffectProfile
{
	s32 TechniqueCount;
	ROffset<STechnique> Techniques;
	s32 ParamCount;
	ROffset<SNewParam> Params;
};

struct SBindingGLES
{
	res::String Symbol;
	u8 Global;
	u8 Stage;
	u16 Reserved;
	//! A text (the global's name) when Global is 1, else an index into the profile's params.
	u32 Target;
};

struct SPassGLES
{
	u32 Reserved0;
	res::String VertexShader;
	u32 Reserved1;
	res::String VertexDefinitions;
	res::String FragmentShader;
	u32 Reserved2;
	res::String FragmentDefinitions;
	u8 RenderStates[60];
	u32 Reserved3[5];
	s32 BindingCount;
	ROffset<SBindingGLES> Bindings;
};

struct SBindingNull
{
	u16 Semantic;
	u8 Global;
	u8 Stage;
	u32 Reserved;
	u32 Target;
};

struct SPassNull
{
	u32 Reserved0[35];
	u8 RenderStates[60];
	u32 Reserved1[4];
	s32 BindingCount;
	ROffset<SBindingNull> Bindings;
};

enum E_EFFECT_PROFILE
{
	EEP_NULL = 0,
	EEP_GLES2 = 1,
	EEP_COUNT = 4
};

struct SEffect
{
	res::String Id;
	u32 Reserved0;
	SEffectProfile NullProfile;
	u32 Reserved1[2];
	SEffectProfile GLES2Profile;
	u32 Reserved2[3];
	SEffectProfile Profile3;
	u32 Reserved3[3];
	SEffectProfile Profile4;
	u32 Reserved4[3];

	const SEffectProfile& getProfile(u32 i) const
	{
		return i == 0 ? NullProfile : i == 1 ? GLES2Profile : i == 2 ? Profile3 : Profile4;
	}
};

struct SLightParams
{
	f32 ConstantAttenuation;
	f32 LinearAttenuation;
	f32 QuadraticAttenuation;
	f32 OuterCone;
	f32 Falloff;
};

struct SLight
{
	res::String Id;
	u32 Reserved;
	u32 Kind;
	u8 Color[4];
	f32 Intensity;
	ROffset<SLightParams> Params;
};

struct SCamera
{
	res::String Id;
	u32 Projection;
	f32 FieldOfView;
	f32 AspectRatio;
	f32 Near;
	f32 Far;
	res::String Target;
};

//! How one channel's keys are stored: key times and key values are vectors of the
//! animation data block, named by their index.
struct SAnimationSampler
{
	//! 0: step, otherwise linear between keys.
	s32 Interpolation;
	//! 1: u8 frames, 3: u16 frames (30 a second), 4: i32 milliseconds.
	s32 TimeEncoding;
	u32 Reserved;
	s32 KeyTimes;
	//! 1: u8 components, 6: f32 components.
	s32 ValueKind;
	s32 ComponentCount;
	s32 KeyValues;
};

struct SChannel
{
	u32 Reserved;
	res::String Target;
	u32 Kind;
	//! A text for parameter channels (kind 86), else an 8-bit index in the low byte.
	u32 SubTarget;
};

//! Which components of its target an animation drives; the rest value itself is found at
//! load and kept with the resolved animation.
struct SDefaultValue
{
	//! 1, 2, 4 or 8: component 0, 1, 2 or 3 only; 15: all.
	u32 ComponentMask;
	s32 ComponentCount;
	res::Slot Value;
};

//! Quantised key values: component i of a key is Offsets[i] + q * Scales[i].
struct SOffsetScale
{
	//! 0: s8 keys, 1: s16 keys, 2: f32 keys.
	u32 Encoding;
	ROffset<f32> Scales;
	ROffset<f32> Offsets;
};

struct SAnimation
{
	res::String Id;
	u32 Reserved;
	//! One sampler per channel.
	ROffset<SAnimationSampler> Samplers;
	s32 ChannelCount;
	ROffset<SChannel> Channels;
	res::Slot Track;
	ROffset<SDefaultValue> DefaultValue;
	ROffset<SOffsetScale> OffsetScale;
};

struct SAnimationClip
{
	res::String Id;
	s32 Start;
	s32 End;
};

//! A key vector of an animation data block. Distance counts from the Distance field itself
//! to the first element, so a block reads the same wherever it is loaded.
struct SDataVector
{
	u32 Count;
	s32 Distance;

	const u8* elements() const { return reinterpret_cast<const u8*>(&Distance) + Distance; }
};

//! The key vectors of the animations of one segment: a count, then that many SDataVector.
struct SAnimationData
{
	u32 VectorCount;

	const SDataVector& vector(s32 i) const { return reinterpret_cast<const SDataVector*>(this + 1)[i]; }
};

struct SAnimationSegment
{
	s32 Start;
	s32 End;
	//! 1: the data lives in the image; 0: it is streamed from the file.
	s32 DataCount;
	u32 FileOffset;
	u32 Size;
	ROffset<SAnimationData> Data;
};

//! The event names of one key.
struct SEventNames
{
	u32 Count;
	ROffset<res::String> Names;
};

//! Named animation events: key times in the encoding of a sampler, one name list per key.
struct SEvents
{
	s32 Encoding;
	u32 Reserved;
	u32 KeyCount;
	ROffset<u8> Keys;
	u32 NameListCount;
	ROffset<SEventNames> NameLists;
};

struct SEmitterShape
{
	//! Mode 2: the url of the emitting node (a text); mode 0: the shape kind.
	u32 Word;
	res::Slot NodeInstance;
};

struct SEmitter
{
	res::String Id;
	u32 Reserved0[19];
	u32 ShapeMode;
	ROffset<SEmitterShape> Shape;
	u32 Reserved1[14];
};

struct SPNPSEmitter
{
	res::String Id;
	u32 Reserved0[9];
	u8 RenderKind;
	u8 Reserved1[3];
	ROffset<u8> Orientation;
	u32 Reserved2[46];
};

struct SForce
{
	res::String Id;
	u32 Reserved;
	u32 Kind;
	ROffset<f32> Params;
};

struct SCoronas
{
	res::String Id;
	res::String Name;
	f32 Width;
	f32 Height;
	f32 RotationRate;
	f32 BaseAngle;
	f32 Kept[2];
	u8 Flag;
	u8 Reserved[3];
};

typedef res::vector<SAnimationClip> SLibraryAnimationClips;

struct SCollada
{
	res::String Version;
	res::Slot FullPath;
	res::Slot InstanceMaterials;
	u32 UpAxis;
	res::Slot Processed;
	u32 Streamed;
	ROffset<SAnimationClip> DefaultClip;
	s32 AnimationStart;
	s32 AnimationEnd;
	res::vector<SAnimation> Animations;
	ROffset<SEvents> Events;
	ROffset<res::vector<SAnimationSegment> > Segments;
	SLibraryAnimationClips Clips;
	res::vector<SCamera> Cameras;
	res::vector<SLight> Lights;
	res::vector<SImage> Images;
	res::vector<SEffect> Effects;
	res::vector<SMaterial> Materials;
	res::vector<SGeometry> Geometries;
	res::vector<SController> Controllers;
	res::vector<SEmitter> Emitters;
	res::vector<SPNPSEmitter> PNPSEmitters;
	res::vector<SForce> Forces;
	res::vector<SCoronas> Coronas;
	res::vector<SVisualScene> VisualScenes;
	u32 Reserved[6];
	res::vector<SInstanceEntry> Scene;
};

static_assert(sizeof(SInstanceEntry) == 8, "instance entry");
static_assert(sizeof(SInstanceUrl) == 8, "url instance");
static_assert(sizeof(SInstanceMaterial) == 60, "instance material");
static_assert(sizeof(SInstanceGeometry) == 24, "geometry instance");
static_assert(sizeof(SInstanceEmitter) == 32, "emitter instance");
static_assert(sizeof(SInstanceModularSkin) == 24, "modular skin instance");
static_assert(sizeof(SModuleCategory) == 16 && sizeof(SModule) == 8, "modular skin parts");
static_assert(sizeof(SVertexInputList) == 12 && sizeof(SPassAttributes) == 12, "vertex inputs");
static_assert(sizeof(SBillboard) == 32, "billboard");
static_assert(sizeof(SNode) == 80, "node");
static_assert(sizeof(SVisualScene) == 16, "visual scene");
static_assert(sizeof(SGeometry) == 16, "geometry");
static_assert(sizeof(SMesh) == 44, "mesh");
static_assert(sizeof(SSingleStream) == 44, "single stream");
static_assert(sizeof(SStreamEntry) == 20, "stream entry");
static_assert(sizeof(SMeshBuffer) == 56, "mesh buffer");
static_assert(sizeof(SController) == 12, "controller");
static_assert(sizeof(SMorph) == 32, "morph");
static_assert(sizeof(SSkin) == 156, "skin");
static_assert(sizeof(SImage) == 20, "image");
static_assert(sizeof(SParam) == 24, "parameter");
static_assert(sizeof(SMaterial) == 36, "material");
static_assert(sizeof(SNewParam) == 24, "parameter declaration");
static_assert(sizeof(STechnique) == 12, "technique");
static_assert(sizeof(SEffect) == 116, "effect");
static_assert(sizeof(SBindingGLES) == 12 && sizeof(SBindingNull) == 12, "bindings");
static_assert(sizeof(SPassGLES) == 116, "OpenGL ES 2 pass");
static_assert(sizeof(SPassNull) == 224, "null pass");
static_assert(sizeof(SLight) == 24 && sizeof(SLightParams) == 20, "light");
static_assert(sizeof(SCamera) == 28, "camera");
static_assert(sizeof(SAnimation) == 32, "animation");
static_assert(sizeof(SChannel) == 16, "channel");
static_assert(sizeof(SAnimationClip) == 12, "clip");
static_assert(sizeof(SAnimationSegment) == 24, "segment");
static_assert(sizeof(SAnimationSampler) == 28, "sampler");
static_assert(sizeof(SDefaultValue) == 12 && sizeof(SOffsetScale) == 12, "animation value records");
static_assert(sizeof(SDataVector) == 8 && sizeof(SAnimationData) == 4, "animation data");
static_assert(sizeof(SEvents) == 24 && sizeof(SEventNames) == 8, "events");
static_assert(sizeof(SEmitter) == 144, "emitter");
static_assert(sizeof(SPNPSEmitter) == 232, "PNPS emitter");
static_assert(sizeof(SForce) == 16, "force");
static_assert(sizeof(SCoronas) == 36, "coronas");
static_assert(sizeof(SCollada) == 188, "root");
static_assert(offsetof(SCollada, Scene) == 180 && offsetof(SCollada, VisualScenes) == 148, "root layout");
static_assert(offsetof(SEffect, GLES2Profile) == 32 && offsetof(SEffect, Profile3) == 60 &&
				  offsetof(SEffect, Profile4) == 88, "effect profiles");
static_assert(offsetof(SPassNull, RenderStates) == 140 && offsetof(SPassNull, BindingCount) == 216, "null pass");
static_assert(offsetof(SPassGLES, RenderStates) == 28 && offsetof(SPassGLES, BindingCount) == 108, "GLES pass");
static_assert(offsetof(SSkin, Source) == 112 && offsetof(SSkin, WeightsPerVertex) == 152, "skin layout");
static_assert(offsetof(SEmitter, ShapeMode) == 80 && offsetof(SPNPSEmitter, Orientation) == 44, "emitters");
static_assert(offsetof(SMeshBuffer, StreamIndex) == 12 && offsetof(SMeshBuffer, FirstVertex) == 32, "mesh buffer");

} // namespace collada
} // namespace pelune

#endif
