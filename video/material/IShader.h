#ifndef PELUNE_VIDEO_ISHADER_H
#define PELUNE_VIDEO_ISHADER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SSharedString.h"
#include "core/String.h"
#include "core/Types.h"
#include "video/driver/EVertexAttributes.h"
#include "video/material/EShaderParameterType.h"
#include "video/material/SShaderParameterDef.h"

namespace pelune
{
namespace io
{
class IAttributes;
}
namespace video
{
class IVideoDriver;
class IBatchBaker;

enum E_SHADER_STAGE
{
	ESS_VERTEX = 0,
	ESS_FRAGMENT = 1,
	ESS_COUNT
};

//! One vertex input of a program.
struct SShaderVertexAttributeDef
{
	SShaderVertexAttributeDef() : Attribute(EVA_NONE), Index(0) {}

	core::SSharedString Name;
	//! The E_VERTEX_ATTRIBUTE it feeds.
	u16 Attribute;
	//! The program's attribute location.
	u16 Index;
};

//! The parameters of one stage; the first AutomaticParameterCount ones are computed by the driver.
struct SShaderStage
{
	SShaderStage() : Parameters(nullptr), AutomaticParameterCount(0), ParameterCount(0) {}

	SShaderParameterDef* Parameters;
	u16 AutomaticParameterCount;
	u16 ParameterCount;
};

//! Description of one shader program: id, name, vertex inputs and parameters per stage.
//! Handed out through boost::intrusive_ptr only; the count starts at 0, so the first
//! intrusive_ptr takes the first reference. The record arrays belong to the concrete class.
class IShader : public IReferenceCounted
{
public:
	IShader(u16 id, const char* name, IVideoDriver* driver);
	//! Tells the driver first, which forgets the shader if it is bound.
	virtual ~IShader();

	IShader(const IShader&) = delete;
	IShader& operator=(const IShader&) = delete;

	virtual void serializeAttributes(io::IAttributes* attributes) const;
	//! Changes the existing records only; it never adds or removes one.
	virtual void deserializeAttributes(io::IAttributes* attributes);
	virtual void releaseDriverSpecificResources() = 0;
	virtual u32 getHashValue() const = 0;
	virtual u32 getShaderSize() const = 0;
	//! Takes the batch baker registered under key, creating it for this shader when missing.
	virtual void initBatchBaker(u32 key) const;

	typedef IBatchBaker* (*BatchBakerCreator)(const IShader* shader);
	//! The batching code says how bakers are made; until it does, shaders get none and
	//! their draws go unbatched.
	static void setBatchBakerCreator(BatchBakerCreator creator);

	//! First parameter of the stage at or after start with that type, 0xFFFF if none.
	u16 getParameterID(E_SHADER_PARAMETER_TYPE type, E_SHADER_STAGE stage, u16 start = 0) const;
	//! The same search by interned name; an empty or never interned text gives 0xFFFF.
	u16 getParameterID(const char* name, E_SHADER_STAGE stage, u16 start = 0) const;
	//! First vertex attribute record feeding attribute, 255 if none.
	u8 getVertexAttributeDefIndex(E_VERTEX_ATTRIBUTE attribute) const;

	IVideoDriver* getVideoDriver() const { return Driver; }
	const boost::intrusive_ptr<IBatchBaker>& getBatchBaker() const { return BatchBaker; }
	void resetBatchBaker() const;
	const core::stringc& getName() const { return Name; }
	const SShaderVertexAttributeDef* getVertexAttributeDefs() const { return VertexAttributes; }
	u8 getVertexAttributeCount() const { return VertexAttributeCount; }
	u32 getVertexAttributeMask() const { return VertexAttributeMask; }
	const SShaderStage& getStage(E_SHADER_STAGE stage) const { return Stages[stage]; }
	const SShaderParameterDef* getParameters(E_SHADER_STAGE stage) const { return Stages[stage].Parameters; }
	u16 getParameterCount(E_SHADER_STAGE stage) const { return Stages[stage].ParameterCount; }
	u16 getAutomaticParameterCount(E_SHADER_STAGE stage) const { return Stages[stage].AutomaticParameterCount; }
	u8 getLowestLightIndex() const { return LowestLightIndex; }
	bool isValid() const { return Valid; }
	u16 getId() const { return Id; }

protected:
	IVideoDriver* Driver;
	mutable boost::intrusive_ptr<IBatchBaker> BatchBaker;
	core::stringc Name;
	SShaderVertexAttributeDef* VertexAttributes;
	SShaderStage Stages[ESS_COUNT];
	u32 VertexAttributeMask;
	u8 VertexAttributeCount;
	u8 LowestLightIndex;
	bool Valid;
	u16 Id;
};

} // namespace video
} // namespace pelune

#endif
