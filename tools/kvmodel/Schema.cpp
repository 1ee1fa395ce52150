/*
 * Describes the binary layout of the model's records in one constant table and answers questions
 * about it by name and by target string. A walk over the data can look up a record with
 * findRecord, read its fields by their offsets, and hand a reference field's Target to
 * resolveTarget along with the bytes of the record that holds the field. The result names either
 * the next record to look up or a blob type whose width blobElementSize gives. The table is the
 * only shared state and never changes once built. Target strings are parsed on each call without
 * validation, so their syntax has to be right in the table.
 */
#include "Schema.h"

#include <cstdlib>
#include <cstring>

namespace kvmodel
{

namespace
{

// Opens a record with its name and its size in bytes, leaving the field list for END to close. A
// row follows the order of SField: name, kind, byte offset from the start of the record, count,
// target. The count is 0 except for the FK_*N kinds, and the target is nullptr except for FK_REF,
// FK_SELFREF and FK_INLINE. For example, streamIndex in SMeshBuffer is FK_S8N at 12 with count 18,
// so it covers bytes 12 to 29.
#define R(name, size) {name, size, {
// Closes the field list and the record; the trailing comma separates it from the next record.
#define END }},

// An array's count is often given only inside the brackets: animations in SCollada has its
// reference at byte 40 and its count at byte 36, and no row describes 36. The samplers and
// channels of SAnimation both take their count from the word at 12, so the two arrays have the
// same length. A record named in a new target needs its own R group with exactly that name, or
// findRecord returns null for it, and a new blob type has to be added to blobElementSize as well.
const std::vector<SRecord>& records()
{
	// A selector repeats the offset of another row, so both must change together: SNewParam
	// chooses by valueKind at 4, SParam by valueKind at 8, SMeshBuffer by lastVertex at 36. An
	// equality key matches one value, which is why 11 to 14 are spelt out singly. SNode has SNode
	// children, so the depth of a walk depends on the data, not on this table. The size of
	// SAnimationData covers only its count: with 3 vectors of 8 bytes, the records that follow
	// take bytes 4 to 27 from its start.
	static const std::vector<SRecord> table = {
		R("SCollada", 188)
			{"version", FK_TEXT, 0, 0, nullptr},
			{"upAxis", FK_U32, 12, 0, nullptr},
			{"streamed", FK_U32, 20, 0, nullptr},
			{"defaultClip", FK_REF, 24, 0, "SAnimationClip"},
			{"animationStart", FK_S32, 28, 0, nullptr},
			{"animationEnd", FK_S32, 32, 0, nullptr},
			{"animations", FK_REF, 40, 0, "SAnimation[@36]"},
			{"events", FK_REF, 44, 0, "SEvents"},
			{"segments", FK_REF, 48, 0, "SSegmentList"},
			{"clips", FK_REF, 56, 0, "SAnimationClip[@52]"},
			{"cameras", FK_REF, 64, 0, "SCamera[@60]"},
			{"lights", FK_REF, 72, 0, "SLight[@68]"},
			{"images", FK_REF, 80, 0, "SImage[@76]"},
			{"effects", FK_REF, 88, 0, "SEffect[@84]"},
			{"materials", FK_REF, 96, 0, "SMaterial[@92]"},
			{"geometries", FK_REF, 104, 0, "SGeometry[@100]"},
			{"controllers", FK_REF, 112, 0, "SController[@108]"},
			{"emitters", FK_REF, 120, 0, "SEmitter[@116]"},
			{"pnpsEmitters", FK_REF, 128, 0, "SPNPSEmitter[@124]"},
			{"forces", FK_REF, 136, 0, "SForce[@132]"},
			{"coronas", FK_REF, 144, 0, "SCoronas[@140]"},
			{"visualScenes", FK_REF, 152, 0, "SVisualScene[@148]"},
			{"scene", FK_REF, 184, 0, "SInstanceEntry[@180]"},
		END
		R("SSegmentList", 8)
			{"segments", FK_REF, 4, 0, "SAnimationSegment[@0]"},
		END
		R("SAnimationSegment", 24)
			{"start", FK_S32, 0, 0, nullptr},
			{"end", FK_S32, 4, 0, nullptr},
			{"dataCount", FK_S32, 8, 0, nullptr},
			{"fileOffset", FK_U32, 12, 0, nullptr},
			{"size", FK_U32, 16, 0, nullptr},
			{"data", FK_REF, 20, 0, "SAnimationData"},
		END
		R("SAnimationData", 4)
			{"vectors", FK_INLINE, 0, 0, "SDataVector[@0]"},
		END
		R("SDataVector", 8)
			{"count", FK_U32, 0, 0, nullptr},
			{"values", FK_SELFREF, 4, 0, "blob:x32"},
		END
		R("SAnimationClip", 12)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"start", FK_S32, 4, 0, nullptr},
			{"end", FK_S32, 8, 0, nullptr},
		END
		R("SAnimation", 32)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"samplers", FK_REF, 8, 0, "SAnimationSampler[@12]"},
			{"channels", FK_REF, 16, 0, "SChannel[@12]"},
			{"defaultValue", FK_REF, 24, 0, "SDefaultValue"},
			{"offsetScale", FK_REF, 28, 0, "SOffsetScale"},
		END
		R("SAnimationSampler", 28)
			{"interpolation", FK_S32, 0, 0, nullptr},
			{"timeEncoding", FK_S32, 4, 0, nullptr},
			{"keyTimes", FK_S32, 12, 0, nullptr},
			{"valueKind", FK_S32, 16, 0, nullptr},
			{"componentCount", FK_S32, 20, 0, nullptr},
			{"keyValues", FK_S32, 24, 0, nullptr},
		END
		R("SChannel", 16)
			{"target", FK_TEXT, 4, 0, nullptr},
			{"kind", FK_U32, 8, 0, nullptr},
			{"subTarget", FK_TEXT_OR_U32, 12, 0, nullptr},
		END
		R("SDefaultValue", 12)
			{"mask", FK_U32, 0, 0, nullptr},
			{"componentCount", FK_S32, 4, 0, nullptr},
		END
		R("SOffsetScale", 12)
			{"encoding", FK_U32, 0, 0, nullptr},
			{"scales", FK_REF, 4, 0, "blob:f32"},
			{"offsets", FK_REF, 8, 0, "blob:f32"},
		END
		R("SEvents", 24)
			{"encoding", FK_S32, 0, 0, nullptr},
			{"keyCount", FK_U32, 8, 0, nullptr},
			{"keys", FK_REF, 12, 0, "blob:x32"},
			{"nameLists", FK_REF, 20, 0, "SEventNames[@16]"},
		END
		R("SEventNames", 8)
			{"names", FK_REF, 4, 0, "SText[@0]"},
		END
		R("SCamera", 28)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"projection", FK_U32, 4, 0, nullptr},
			{"fov", FK_F32, 8, 0, nullptr},
			{"aspect", FK_F32, 12, 0, nullptr},
			{"near", FK_F32, 16, 0, nullptr},
			{"far", FK_F32, 20, 0, nullptr},
			{"target", FK_TEXT, 24, 0, nullptr},
		END
		R("SLight", 24)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"kind", FK_U32, 8, 0, nullptr},
			{"color", FK_U8N, 12, 4, nullptr},
			{"intensity", FK_F32, 16, 0, nullptr},
			{"params", FK_REF, 20, 0, "SLightParams"},
		END
		R("SLightParams", 20)
			{"attenuation", FK_F32N, 0, 3, nullptr},
			{"outerCone", FK_F32, 12, 0, nullptr},
			{"falloff", FK_F32, 16, 0, nullptr},
		END
		R("SImage", 20)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"file", FK_TEXT, 8, 0, nullptr},
			{"kind", FK_U32, 12, 0, nullptr},
		END
		R("SEffect", 116)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"nullTechniques", FK_REF, 12, 0, "STechniqueNull[@8]"},
			{"nullParams", FK_REF, 20, 0, "SNewParam[@16]"},
			{"glesTechniques", FK_REF, 36, 0, "STechniqueGLES[@32]"},
			{"glesParams", FK_REF, 44, 0, "SNewParam[@40]"},
			{"profile3Techniques", FK_REF, 64, 0, "STechniqueRaw[@60]"},
			{"profile3Params", FK_REF, 72, 0, "SNewParam[@68]"},
			{"profile4Techniques", FK_REF, 92, 0, "STechniqueRaw[@88]"},
			{"profile4Params", FK_REF, 100, 0, "SNewParam[@96]"},
		END
		R("STechniqueNull", 12)
			{"name", FK_TEXT, 0, 0, nullptr},
			{"passes", FK_REF, 8, 0, "SPassNull[@4]"},
		END
		R("STechniqueGLES", 12)
			{"name", FK_TEXT, 0, 0, nullptr},
			{"passes", FK_REF, 8, 0, "SPassGLES[@4]"},
		END
		R("STechniqueRaw", 12)
			{"name", FK_TEXT, 0, 0, nullptr},
			{"passCount", FK_S32, 4, 0, nullptr},
			{"passes", FK_REF, 8, 0, "blob:x32"},
		END
		R("SPassGLES", 116)
			{"vertexShader", FK_TEXT, 4, 0, nullptr},
			{"vertexDefinitions", FK_TEXT, 12, 0, nullptr},
			{"fragmentShader", FK_TEXT, 16, 0, nullptr},
			{"fragmentDefinitions", FK_TEXT, 24, 0, nullptr},
			{"renderStates", FK_U8N, 28, 60, nullptr},
			{"bindings", FK_REF, 112, 0, "SBindingGLES[@108]"},
		END
		R("SBindingGLES", 12)
			{"symbol", FK_TEXT, 0, 0, nullptr},
			{"global", FK_U8, 4, 0, nullptr},
			{"stage", FK_U8, 5, 0, nullptr},
			{"target", FK_TEXT_OR_U32, 8, 0, nullptr},
		END
		R("SPassNull", 224)
			{"renderStates", FK_U8N, 140, 60, nullptr},
			{"bindings", FK_REF, 220, 0, "SBindingNull[@216]"},
		END
		R("SBindingNull", 12)
			{"semantic", FK_U16, 0, 0, nullptr},
			{"global", FK_U8, 2, 0, nullptr},
			{"stage", FK_U8, 3, 0, nullptr},
			{"target", FK_TEXT_OR_U32, 8, 0, nullptr},
		END
		R("SNewParam", 24)
			{"name", FK_TEXT, 0, 0, nullptr},
			{"valueKind", FK_U32, 4, 0, nullptr},
			{"semantic", FK_U32, 8, 0, nullptr},
			{"dimensions", FK_U32, 12, 0, nullptr},
			{"arraySize", FK_REF, 16, 0, "blob:u32"},
			{"default", FK_REF, 20, 0,
			 "?@4:11=SSamplerRef[~];12=SSamplerRef[~];13=SSamplerRef[~];14=SSamplerRef[~];*=blob:x32"},
		END
		R("SSamplerRef", 4)
			{"slot", FK_REF, 0, 0, "blob:s32"},
		END
		R("SMaterial", 36)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"effectFile", FK_TEXT, 8, 0, nullptr},
			{"effectUrl", FK_TEXT, 12, 0, nullptr},
			{"parameters", FK_REF, 20, 0, "SParam[@16]"},
			{"effect", FK_S32, 24, 0, nullptr},
		END
		R("SParam", 24)
			{"name", FK_TEXT, 0, 0, nullptr},
			{"targetReference", FK_TEXT, 4, 0, nullptr},
			{"valueKind", FK_U32, 8, 0, nullptr},
			{"elementCount", FK_REF, 16, 0, "blob:u32"},
			{"value", FK_REF, 20, 0,
			 "?@8:11=SSamplerRef[~];12=SSamplerRef[~];13=SSamplerRef[~];14=SSamplerRef[~];*=blob:x32"},
		END
		R("SGeometry", 16)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"notBuilt", FK_U32, 8, 0, nullptr},
			{"mesh", FK_REF, 12, 0, "SMesh"},
		END
		R("SMesh", 44)
			{"singleStream", FK_U32, 0, 0, nullptr},
			{"streamCount", FK_S32, 4, 0, nullptr},
			{"streams", FK_REF, 8, 0, "?@0:0=SStreamEntry[@4];*=SSingleStream"},
			{"buffers", FK_REF, 16, 0, "SMeshBuffer[@12]"},
			{"boundingBox", FK_F32N, 20, 6, nullptr},
		END
		R("SSingleStream", 44)
			{"stride", FK_U32, 0, 0, nullptr},
			{"offsets", FK_REF, 8, 0, "blob:u32"},
			{"valueTypes", FK_REF, 16, 0, "blob:u32"},
			{"componentCounts", FK_REF, 24, 0, "blob:u32"},
			{"quantisation", FK_REF, 32, 0, "SQuantisationRef[~]"},
			{"data", FK_REF, 36, 0, "blob:x32"},
		END
		R("SQuantisationRef", 4)
			{"record", FK_REF, 0, 0, "SQuantisation"},
		END
		R("SQuantisation", 24)
			{"scale", FK_F32N, 0, 3, nullptr},
			{"offset", FK_F32N, 12, 3, nullptr},
		END
		R("SStreamEntry", 20)
			{"valueType", FK_U32, 0, 0, nullptr},
			{"componentCount", FK_U32, 4, 0, nullptr},
			{"valueCount", FK_U32, 8, 0, nullptr},
			{"values", FK_REF, 12, 0,
			 "?@0:0=blob:s8;1=blob:u8;2=blob:s16;3=blob:u16;4=blob:s32;5=blob:u32;6=blob:f32;*=blob:x32"},
		END
		R("SMeshBuffer", 56)
			{"primitiveType", FK_U32, 0, 0, nullptr},
			{"streamIndex", FK_S8N, 12, 18, nullptr},
			{"firstVertex", FK_U32, 32, 0, nullptr},
			{"lastVertex", FK_U32, 36, 0, nullptr},
			{"indexCount", FK_U32, 40, 0, nullptr},
			{"indices", FK_REF, 44, 0, "?@36:<65536=blob:u16;*=blob:u32"},
		END
		R("SController", 12)
			{"kind", FK_U32, 0, 0, nullptr},
			{"id", FK_TEXT, 4, 0, nullptr},
			{"data", FK_REF, 8, 0, "?@0:0=SSkin;1=SMorph;*=blob:x32"},
		END
		R("SSkin", 156)
			{"matrixCount", FK_U32, 0, 0, nullptr},
			{"inverseBindMatrices", FK_REF, 4, 0, "blob:f32"},
			{"bindShapeMatrix", FK_F32N, 16, 16, nullptr},
			{"source", FK_TEXT, 112, 0, nullptr},
			{"joints", FK_REF, 120, 0, "SText[@116]"},
			{"influences", FK_REF, 128, 0, "blob:x32"},
			{"jointBoxCount", FK_U32, 140, 0, nullptr},
			{"jointBoxes", FK_REF, 144, 0, "blob:f32"},
			{"weightsPerVertex", FK_U8, 152, 0, nullptr},
		END
		R("SText", 4)
			{"value", FK_TEXT, 0, 0, nullptr},
		END
		R("SMorph", 32)
			{"source", FK_TEXT, 0, 0, nullptr},
			{"method", FK_U32, 4, 0, nullptr},
			{"targetCount", FK_S32, 16, 0, nullptr},
			{"targets", FK_REF, 20, 0, "blob:s32"},
			{"weights", FK_REF, 28, 0, "blob:f32"},
		END
		R("SEmitter", 144)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"emitterType", FK_S32, 8, 0, nullptr},
			{"domain", FK_REF, 12, 0, "blob:f32"},
			{"maxParticles", FK_S32, 24, 0, nullptr},
			{"birthRate", FK_F32, 32, 0, nullptr},
			{"life", FK_F32, 40, 0, nullptr},
			{"lifeVariation", FK_F32, 44, 0, nullptr},
			{"targetSize", FK_F32, 48, 0, nullptr},
			{"sizeVariation", FK_F32, 52, 0, nullptr},
			{"sizeGrowthTime", FK_F32, 56, 0, nullptr},
			{"sizeFadeTime", FK_F32, 60, 0, nullptr},
			{"speed", FK_F32, 64, 0, nullptr},
			{"speedVariation", FK_F32, 68, 0, nullptr},
			{"directionType", FK_S32, 72, 0, nullptr},
			{"direction", FK_REF, 76, 0, "blob:f32"},
			{"shapeMode", FK_U32, 80, 0, nullptr},
			{"shape", FK_REF, 84, 0, "SEmitterShape"},
			{"animOffset", FK_F32, 92, 0, nullptr},
			{"animOffsetVariation", FK_F32, 96, 0, nullptr},
			{"animKeyMappingType", FK_S32, 100, 0, nullptr},
			{"animLength", FK_F32, 104, 0, nullptr},
			{"animLengthVariation", FK_F32, 108, 0, nullptr},
			{"animScaleMultiplier", FK_F32, 112, 0, nullptr},
			{"animScaleMultiplierVariation", FK_F32, 116, 0, nullptr},
			{"spinTime", FK_F32, 120, 0, nullptr},
			{"spinVariation", FK_F32, 124, 0, nullptr},
			{"spinPhase", FK_F32, 128, 0, nullptr},
			{"spinPhaseVariation", FK_F32, 132, 0, nullptr},
			{"spinAxisType", FK_S32, 136, 0, nullptr},
			{"spinAxis", FK_REF, 140, 0, "blob:f32"},
		END
		R("SEmitterShape", 36)
			{"word", FK_TEXT_OR_U32, 0, 0, nullptr},
			{"lockFlags", FK_U32, 4, 0, nullptr},
			{"lockMode", FK_S32, 8, 0, nullptr},
			{"axis0", FK_F32N, 12, 3, nullptr},
			{"axis1", FK_F32N, 24, 3, nullptr},
		END
		R("SPNPSEmitter", 232)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"emitterType", FK_S32, 8, 0, nullptr},
			{"domain", FK_REF, 12, 0, "blob:f32"},
			{"birthRate", FK_F32, 16, 0, nullptr},
			{"birthRateVariation", FK_F32, 20, 0, nullptr},
			{"maxParticles", FK_S32, 24, 0, nullptr},
			{"maxParticlesVariation", FK_S32, 28, 0, nullptr},
			{"life", FK_F32, 32, 0, nullptr},
			{"lifeVariation", FK_F32, 36, 0, nullptr},
			{"renderKind", FK_U8, 40, 0, nullptr},
			{"orientation", FK_REF, 44, 0, "blob:x32"},
			{"targetSize", FK_F32, 48, 0, nullptr},
			{"sizeVariation", FK_F32, 52, 0, nullptr},
			{"sizeScale", FK_F32, 56, 0, nullptr},
			{"sizeScaleOverLife", FK_U8, 60, 0, nullptr},
			{"speed", FK_F32, 64, 0, nullptr},
			{"speedVariation", FK_F32, 68, 0, nullptr},
			{"speedScale", FK_F32, 72, 0, nullptr},
			{"speedScaleOverLife", FK_U8, 76, 0, nullptr},
			{"direction", FK_F32N, 80, 3, nullptr},
			{"directionVariation", FK_F32N, 92, 3, nullptr},
			{"startAngleType", FK_U8, 104, 0, nullptr},
			{"spinKeepAlignedToMotion", FK_U8, 105, 0, nullptr},
			{"spinPhase", FK_F32, 108, 0, nullptr},
			{"spinPhaseVariation", FK_F32, 112, 0, nullptr},
			{"spinTime", FK_F32, 116, 0, nullptr},
			{"spinVariation", FK_F32, 120, 0, nullptr},
			{"spinScale", FK_F32, 124, 0, nullptr},
			{"spinScaleOverLife", FK_U8, 128, 0, nullptr},
			{"spinAxisType", FK_U8, 132, 0, nullptr},
			{"spinAxis", FK_F32N, 136, 3, nullptr},
			{"spinAxisVariation", FK_F32N, 148, 3, nullptr},
			{"spinPivotPoint", FK_F32N, 164, 3, nullptr},
			{"motionRandom", FK_F32, 180, 0, nullptr},
			{"motionRandomVariation", FK_F32, 184, 0, nullptr},
			{"motionRandomScale", FK_F32, 188, 0, nullptr},
			{"motionRandomScaleOverLife", FK_U8, 192, 0, nullptr},
			{"textureColumns", FK_U8, 196, 0, nullptr},
			{"textureRows", FK_U8, 197, 0, nullptr},
			{"textureRandomPick", FK_U8, 198, 0, nullptr},
		END
		R("SForce", 16)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"kind", FK_U32, 8, 0, nullptr},
			{"params", FK_REF, 12, 0, "blob:x32"},
		END
		R("SCoronas", 36)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"name", FK_TEXT, 4, 0, nullptr},
			{"width", FK_F32, 8, 0, nullptr},
			{"height", FK_F32, 12, 0, nullptr},
			{"rotationRate", FK_F32, 16, 0, nullptr},
			{"baseAngle", FK_F32, 20, 0, nullptr},
			{"kept", FK_F32N, 24, 2, nullptr},
			{"flag", FK_U8, 32, 0, nullptr},
		END
		R("SVisualScene", 16)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"name", FK_TEXT, 4, 0, nullptr},
			{"nodes", FK_REF, 12, 0, "SNode[@8]"},
		END
		R("SNode", 80)
			{"id", FK_TEXT, 0, 0, nullptr},
			{"name", FK_TEXT, 4, 0, nullptr},
			{"scopeId", FK_TEXT, 8, 0, nullptr},
			{"translation", FK_F32N, 12, 3, nullptr},
			{"rotation", FK_F32N, 24, 4, nullptr},
			{"scale", FK_F32N, 40, 3, nullptr},
			{"visible", FK_U32, 52, 0, nullptr},
			{"children", FK_REF, 60, 0, "SNode[@56]"},
			{"instances", FK_REF, 68, 0, "SInstanceEntry[@64]"},
			{"userProperties", FK_REF, 72, 0, "SText"},
			{"billboard", FK_REF, 76, 0, "SBillboard"},
		END
		R("SBillboard", 32)
			{"orientationMode", FK_U32, 0, 0, nullptr},
			{"facingReference", FK_U32, 4, 0, nullptr},
			{"axisA", FK_F32N, 8, 3, nullptr},
			{"axisB", FK_F32N, 20, 3, nullptr},
		END
		R("SInstanceEntry", 8)
			{"kind", FK_U32, 0, 0, nullptr},
			{"instance", FK_REF, 4, 0,
			 "?@0:1=SInstanceUrl;4=SInstanceUrl;6=SInstanceUrl;12=SInstanceUrl;2=SInstanceGeometry;"
			 "3=SInstanceGeometry;11=SInstanceGeometry;9=SInstanceEmitter;10=SInstanceEmitter;"
			 "13=SInstanceModularSkin;*=blob:x32"},
		END
		R("SInstanceUrl", 8)
			{"file", FK_TEXT, 0, 0, nullptr},
			{"url", FK_TEXT, 4, 0, nullptr},
		END
		R("SInstanceGeometry", 24)
			{"file", FK_TEXT, 0, 0, nullptr},
			{"url", FK_TEXT, 4, 0, nullptr},
			{"materialBindings", FK_REF, 16, 0, "SInstanceMaterial[@12]"},
			{"renderingLayer", FK_S32, 20, 0, nullptr},
		END
		R("SInstanceEmitter", 32)
			{"file", FK_TEXT, 0, 0, nullptr},
			{"url", FK_TEXT, 4, 0, nullptr},
			{"materialBindings", FK_REF, 16, 0, "SInstanceMaterial[@12]"},
			{"renderingLayer", FK_S32, 20, 0, nullptr},
			{"parameters", FK_REF, 28, 0, "SText[@24]"},
		END
		R("SInstanceModularSkin", 24)
			{"categories", FK_REF, 4, 0, "SModuleCategory[@0]"},
			{"extraSlots", FK_U32, 8, 0, nullptr},
			{"renderingLayer", FK_S32, 20, 0, nullptr},
		END
		R("SModuleCategory", 16)
			{"name", FK_TEXT, 0, 0, nullptr},
			{"selected", FK_TEXT, 4, 0, nullptr},
			{"modules", FK_REF, 12, 0, "SModule[@8]"},
		END
		R("SModule", 8)
			{"controller", FK_REF, 4, 0, "SInstanceGeometry"},
		END
		R("SInstanceMaterial", 60)
			{"file", FK_TEXT, 0, 0, nullptr},
			{"url", FK_TEXT, 4, 0, nullptr},
			{"material", FK_S32, 8, 0, nullptr},
			{"inputs60", FK_REF, 24, 0, "SVertexInputList[@20]"},
			{"inputs7", FK_REF, 32, 0, "SVertexInputList[@28]"},
			{"inputsGLES", FK_REF, 40, 0, "SVertexInputList[@36]"},
			{"inputs300", FK_REF, 48, 0, "SVertexInputList[@44]"},
		END
		R("SVertexInputList", 12)
			{"technique", FK_TEXT, 0, 0, nullptr},
			{"passes", FK_REF, 8, 0, "SPassAttributes[@4]"},
		END
		R("SPassAttributes", 12)
			{"attributeCount", FK_U32, 4, 0, nullptr},
			{"table", FK_REF, 8, 0, "blob:u8"},
		END
	};
	// Returned by reference because findRecord hands out pointers into this vector. They stay
	// valid since the vector is const and, as a static, lives until the program exits.
	return table;
}

#undef R
#undef END

// Reads four bytes as a little-endian number, whatever the byte order of the host and whatever the
// alignment of p. All four bytes must be readable.
uint32_t word(const uint8_t* p)
{
	// Each byte is widened before its shift. Left as uint8_t it would be promoted to int, where a
	// top byte of 0x80 or more does not fit after a shift by 24. The bytes 00 00 01 00 give 65536.
	return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
		   static_cast<uint32_t>(p[3]) << 24;
}

// Parses a target that has no selector, by looking first for the blob prefix and then for a
// bracket. Nothing is looked up here: an unknown record name passes through unchanged and shows
// only when findRecord is asked for it.
STarget parsePlain(const std::string& spec)
{
	// Starts as a single record under the whole string, which is already the answer for a target
	// without a bracket such as "SMesh".
	STarget t = {STarget::TK_RECORD, spec, 0, 0};
	if (spec.compare(0, 5, "blob:") == 0)
	{
		t.Kind = STarget::TK_BLOB;
		// Drops the five characters of the prefix, so "blob:x32" leaves "x32", the form
		// blobElementSize compares with.
		t.Type = spec.substr(5);
		// Blobs leave before the bracket test, so Array stays 0 for them; the target says nothing
		// about how many elements there are.
		return t;
	}
	const std::size_t open = spec.find('[');
	if (open == std::string::npos)
		return t;
	// The bracket must go, since findRecord compares whole names.
	t.Type = spec.substr(0, open);
	// The tilde form has no count stored in the record, so CountOffset stays 0 and means nothing
	// when Array is 2.
	if (spec.compare(open, 3, "[~]") == 0)
		t.Array = 2;
	else
	{
		t.Array = 1;
		// Skips the two characters "[@"; strtoul then stops at the closing bracket. In
		// "SAnimation[@36]" the bracket is at index 10, parsing starts at 12 and gives 36.
		t.CountOffset = static_cast<uint32_t>(std::strtoul(spec.c_str() + open + 2, nullptr, 10));
	}
	return t;
}

} // namespace

// Finds a record by exact, case-sensitive name. The result points into the static table, so the
// caller must not free it, and has to check for null before using it.
const SRecord* findRecord(const std::string& name)
{
	// Scans from the top, so if two records shared a name the first would win and the second could
	// not be reached.
	for (const SRecord& r : records())
		if (name == r.Name)
			return &r;
	return nullptr;
}

// Turns a Target string into an STarget. The spec must not be null, so only rows that have a
// target may be passed. For a selector, record must point to the start of the record that holds
// the field, because the offset after "?@" counts from there. A CountOffset in the result refers
// to that same record, not to the one pointed to: for SMesh streams, "SStreamEntry[@4]" means the
// word at byte 4 of the SMesh.
STarget resolveTarget(const char* spec, const uint8_t* record)
{
	// Plain targets return before record is touched; its bytes matter only to a selector.
	if (spec[0] != '?')
		return parsePlain(spec);
	// "?@o:" then choices separated by ';'.
	const char* colon = std::strchr(spec, ':');
	// Parsing starts after "?@" and stops at the colon, so "?@36:" gives 36.
	const uint32_t at = static_cast<uint32_t>(std::strtoul(spec + 2, nullptr, 10));
	// The selector is always read as a full four-byte word, so four bytes must be readable at that
	// offset, and the field named there should be a u32.
	const uint32_t value = word(record + at);
	// The search above found the first colon, the one that ends the offset. Later colons, as in
	// "blob:u16", stay inside the choices.
	std::string choices(colon + 1);
	std::size_t pos = 0;
	// Choices are tried from left to right and the first match wins, so "*" belongs at the end and
	// a narrower "<" bound before a wider one.
	while (pos <= choices.size())
	{
		std::size_t end = choices.find(';', pos);
		// The last choice has no semicolon after it and runs to the end of the string. A spec must
		// not end in a semicolon, because the empty choice behind it would read as key 0.
		if (end == std::string::npos)
			end = choices.size();
		const std::string choice = choices.substr(pos, end - pos);
		const std::size_t eq = choice.find('=');
		const std::string key = choice.substr(0, eq);
		const std::string target = choice.substr(eq + 1);
		// Tested before the numeric keys, since strtoul would read the star as 0.
		if (key == "*")
			return parsePlain(target);
		// A key is either a strict upper bound or an exact value, both compared unsigned. With
		// "?@36:<65536=blob:u16;*=blob:u32", the value 65535 picks u16 and 65536 falls through to
		// u32.
		if (key[0] == '<' ? value < std::strtoul(key.c_str() + 1, nullptr, 10) : value == std::strtoul(key.c_str(), nullptr, 10))
			return parsePlain(target);
		// After the last choice this lands one past the size, which ends the loop.
		pos = end + 1;
	}
	// Reached when no key matched and the spec has no "*": the target is then treated as untyped
	// four-byte words, the same fallback several selectors in the table spell out.
	return parsePlain("blob:x32");
}

// Expects the type without its prefix, as parsePlain leaves it in STarget::Type; "blob:u16" would
// count as unknown. A caller that divides a byte length by the result must rule out 0 first.
uint32_t blobElementSize(const std::string& type)
{
	if (type == "u8" || type == "s8" || type == "x8")
		return 1;
	if (type == "u16" || type == "s16")
		return 2;
	// The width is all that matters here, so signed, float and untyped words share one answer: 20
	// bytes of f32 or x32 are 5 elements.
	if (type == "u32" || type == "s32" || type == "f32" || type == "x32")
		return 4;
	return 0;
}

} // namespace kvmodel
