/*
 * Brings a material pass into GL: its render states, its program and the values of its shader
 * parameters. A pass's bindings lie in one array as three runs: direct ones, uploaded when the
 * pass is prepared, then indirect and global ones, uploaded for each draw. Uniform calls act on
 * the program in use, so the shader has to be committed before any parameter. The texture unit
 * counter runs through all three groups, which makes their order matter. Restoring the shadow
 * state replays the program, the vertex arrays and the direct parameters.
 */
#include "video/driver/CProgrammableGLDriver.h"

#include <algorithm>
#include <cstring>

#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "video/driver/CLight.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/CGLSLShader.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{

namespace
{

typedef core::CMatrix4<f32> Matrix;

//! A block of the scratch heap, returned however the scope is left.
class SScratchBlock
{
public:
	// The allocation can fail, so users test floats() before writing.
	explicit SScratchBlock(std::size_t size) : Pointer(core::allocProcessBuffer(size)) {}
	~SScratchBlock() { core::releaseProcessBuffer(Pointer); }
	// A copy would release the same block twice.
	SScratchBlock(const SScratchBlock&) = delete;
	SScratchBlock& operator=(const SScratchBlock&) = delete;
	f32* floats() const { return static_cast<f32*>(Pointer); }

private:
	void* Pointer;
};

// Value blocks are packed, so pointer slots are read bytewise.
template <class T>
T* pointerAt(const u8* value, u32 element)
{
	T* p;
	std::memcpy(&p, value + std::size_t(element) * sizeof(void*), sizeof(p));
	return p;
}

// Takes the place of null matrix pointers, so that an unset transform still uploads something
// defined.
const Matrix& identity()
{
	static const Matrix m;
	return m;
}

// Finds a pass, or gives null when there is no material, no renderer or no such pass in the
// technique. Callers rely on this one test before they use CurrentMaterial.
const SRenderPass* currentPass(const CMaterial* material, u8 technique, u8 pass)
{
	if (!material)
		return nullptr;
	const CMaterialRenderer* renderer = material->getMaterialRenderer().get();
	if (!renderer || pass >= renderer->getPassCount(technique))
		return nullptr;
	return renderer->getTechniquePasses(technique) + pass;
}

} // namespace

// A null shader leaves no program in use. CurrentShader must follow each program change, because
// preparePass and drawImpl compare against it to decide whether a pass is ready.
void CProgrammableGLDriver::commitShader(IShader* shader)
{
	GL.UseProgram(shader ? static_cast<CGLSLShader*>(shader)->getGLProgram() : 0);
	testGlErrorParanoid();
	CurrentShader = shader;
}

// Only the first pass is made ready here; drawImpl prepares the others as it reaches them.
void CProgrammableGLDriver::commitCurrentMaterial() { preparePass(0); }

void CProgrammableGLDriver::preparePass(u8 pass)
{
	const SRenderPass* p = currentPass(CurrentMaterial, CurrentTechnique, pass);
	if (!p)
		return;
	// The states are applied even when the pass has no shader. CurrentShader then keeps its old
	// value, which differs from the pass's null one, and drawImpl skips the pass.
	applyRenderStates(CurrentMaterial, CurrentTechnique, pass);
	// A pass without a program (a fallback that found no shader) never reaches GL.
	if (!p->Shader)
		return;
	// A program already in use is not bound again, but its direct parameters are still uploaded,
	// since another material may share it.
	if (p->Shader.get() != CurrentShader)
		commitShader(p->Shader.get());
	commitCurrentMaterialDirectParameters(pass);
}

void CProgrammableGLDriver::commitCurrentMaterialDirectParameters(u8 pass)
{
	// Reset ahead of the early return, so that a pass without direct bindings starts its other
	// samplers at unit 0 rather than at a count left by an earlier pass.
	DirectTextureUnits = 0;
	const SRenderPass* p = currentPass(CurrentMaterial, CurrentTechnique, pass);
	if (!p || !CurrentShader || !p->ParameterBindings)
		return;
	const SShaderParameterBinding* first = p->ParameterBindings;
	commitCurrentMaterialParametersAux(CurrentShader, *CurrentMaterial, first, first + p->CommittedBindingCount,
									   DirectTextureUnits);
}

void CProgrammableGLDriver::commitCurrentMaterialIndirectParameters(u8 pass, const CVertexStreams& streams,
																	const u8* attributeMap)
{
	const SRenderPass* p = currentPass(CurrentMaterial, CurrentTechnique, pass);
	if (!p || !CurrentShader)
		return;
	if (p->ParameterBindings)
	{
		// Units go on from the direct group's, so no group rebinds a unit another one set.
		u32 unit = DirectTextureUnits;
		// With 5 direct and 3 indirect bindings out of 10, entries 0 to 4 are direct, 5 to 7
		// indirect, and 8 and 9 global.
		const SShaderParameterBinding* indirect = p->ParameterBindings + p->CommittedBindingCount;
		const SShaderParameterBinding* global = indirect + p->IndirectBindingCount;
		const SShaderParameterBinding* end =
			p->ParameterBindings + CMaterialRenderer::getBindableParameterCount(CurrentShader);
		commitCurrentMaterialParametersAux(CurrentShader, *CurrentMaterial, indirect, global, unit);
		if (GlobalMaterialParameterManager && global < end)
			commitCurrentMaterialParametersAux(CurrentShader, *GlobalMaterialParameterManager, global, end, unit);
	}
	// Runs even for a pass without a binding array, since automatic parameters do not come from
	// it.
	commitCurrentMaterialAutomaticParameters(CurrentShader, streams, attributeMap);
}

template <class Source>
void CProgrammableGLDriver::commitCurrentMaterialParametersAux(const IShader* shader, const Source& source,
															   const SShaderParameterBinding* first,
															   const SShaderParameterBinding* last, u32& unit)
{
	const u8* block = source.getParameterBlock();
	for (const SShaderParameterBinding* b = first; b < last; ++b)
	{
		// The top bit picks the stage and the other 15 the parameter, so 0x8003 is fragment
		// parameter 3.
		const E_SHADER_STAGE stage = (b->ShaderParameter & 0x8000) ? ESS_FRAGMENT : ESS_VERTEX;
		const u16 index = b->ShaderParameter & 0x7FFF;
		const SShaderParameterDef* valueDef = source.getParameterDef(b->Source);
		// An entry the builder left unbound names no parameter.
		if (index >= shader->getParameterCount(stage) || !valueDef)
			continue;
		const SShaderParameterDef& def = shader->getParameters(stage)[index];
		const GLint location = static_cast<GLint>(def.Index);
		// Never upload more elements than the value block holds.
		const u32 n = std::min(def.ArraySize, valueDef->ArraySize);
		const u8* value = block + valueDef->Index;
		const GLsizei count = static_cast<GLsizei>(n);
		// The stored value's type picks the GL call, as it tells how the bytes in the block are
		// laid out.
		switch (valueDef->ValueType)
		{
		case ESPVT_INT:
			GL.Uniform1iv(location, count, reinterpret_cast<const GLint*>(value));
			break;
		case ESPVT_INT2:
			GL.Uniform2iv(location, count, reinterpret_cast<const GLint*>(value));
			break;
		case ESPVT_INT3:
			GL.Uniform3iv(location, count, reinterpret_cast<const GLint*>(value));
			break;
		case ESPVT_INT4:
			GL.Uniform4iv(location, count, reinterpret_cast<const GLint*>(value));
			break;
		case ESPVT_FLOAT:
			GL.Uniform1fv(location, count, reinterpret_cast<const GLfloat*>(value));
			break;
		case ESPVT_FLOAT2:
			GL.Uniform2fv(location, count, reinterpret_cast<const GLfloat*>(value));
			break;
		case ESPVT_FLOAT3:
			GL.Uniform3fv(location, count, reinterpret_cast<const GLfloat*>(value));
			break;
		case ESPVT_FLOAT4:
		case ESPVT_COLORF:
			GL.Uniform4fv(location, count, reinterpret_cast<const GLfloat*>(value));
			break;
		case ESPVT_FLOAT4X4:
			// Matrices are held as pointers, not inline, so even a single one has to be followed.
			// With n at 0 neither branch uploads.
			if (n == 1)
			{
				const Matrix* m = pointerAt<const Matrix>(value, 0);
				GL.UniformMatrix4fv(location, 1, GL_FALSE, (m ? *m : identity()).pointer());
			}
			else if (n > 1)
			{
				// GL wants an array of matrices in one piece, so the separate ones are gathered
				// first, 64 bytes each: 20 matrices take 1280 bytes.
				SScratchBlock scratch(std::size_t(n) * sizeof(f32) * 16);
				// Without scratch memory this parameter is skipped and its uniform keeps the value
				// it had.
				if (!scratch.floats())
					continue;
				for (u32 i = 0; i < n; ++i)
				{
					const Matrix* m = pointerAt<const Matrix>(value, i);
					std::memcpy(scratch.floats() + 16 * i, (m ? *m : identity()).pointer(), sizeof(f32) * 16);
				}
				GL.UniformMatrix4fv(location, count, GL_FALSE, scratch.floats());
			}
			break;
		case ESPVT_SAMPLER2D:
		case ESPVT_SAMPLER3D:
		case ESPVT_SAMPLERCUBE:
		case ESPVT_SAMPLERRECT:
			commitSampler(def, valueDef->ValueType, value, n, unit);
			break;
		case ESPVT_COLOR:
		{
			// Each colour is four bytes and becomes four floats from 0 to 1: 255 gives 1.0 and 51
			// gives 0.2.
			SScratchBlock scratch(std::size_t(n) * sizeof(f32) * 4);
			if (!scratch.floats())
				continue;
			for (u32 i = 0; i < 4 * n; ++i)
				scratch.floats()[i] = value[i] * (1.0f / 255.0f);
			GL.Uniform4fv(location, count, scratch.floats());
			break;
		}
		case ESPVT_LIGHT:
			// Only the first light of the value is used; def.Type decides which of its properties
			// is uploaded.
			commitLightParameter(shader, pointerAt<const CLight>(value, 0), def);
			continue;
		default:
			continue;
		}
		testGlErrorParanoid();
	}
}

void CProgrammableGLDriver::commitSampler(const SShaderParameterDef& def, u8 valueType, const u8* value, u32 count,
										  u32& unit)
{
	// Relies on the texture types following the same order as the sampler value types, counted
	// from ESPVT_SAMPLER2D.
	const E_TEXTURE_TYPE type = static_cast<E_TEXTURE_TYPE>(valueType - ESPVT_SAMPLER2D);
	// A bias parameter is one float, so at most one texture is looked at.
	const u32 n = def.Type == ESPT_TEXTURE_BIAS ? std::min(count, 1u) : count;
	GLint units[MaxTextureUnits];
	u32 bound = 0;
	for (u32 i = 0; i < n; ++i)
	{
		// A missing texture and one that failed to bind get different placeholders, both of the
		// sampler's type, so the unit still receives a matching kind of texture.
		ITexture* chosen = pointerAt<ITexture>(value, i);
		if (!chosen)
			chosen = TextureManager->getPlaceHolder(CTextureManager::EPH_NOT_FOUND, type);
		else if (chosen->hasStateFlags(ITexture::ESF_BIND_FAILED))
			chosen = TextureManager->getPlaceHolder(CTextureManager::EPH_BIND_FAILED, type);
		// Keeps the texture referenced until it is bound or its bias is read.
		const boost::intrusive_ptr<ITexture> held(chosen);
		if (def.Type == ESPT_TEXTURE_BIAS)
		{
			// The bias is taken from the texture that would be sampled, placeholder included, and
			// uses up no unit.
			GL.Uniform1f(static_cast<GLint>(def.Index), held ? held->getLODBias() : 0.0f);
			testGlErrorParanoid();
			return;
		}
		if (unit >= TextureUnits)
		{
			os::Printer::logf(ELL_ERROR, "shader parameter %s: no texture unit left (%u in use)", def.Name.c_str(),
							  TextureUnits);
			// The textures bound so far are still passed to the uniform below.
			break;
		}
		setTexture(unit, held.get(), held ? held->getType() : type);
		// A sampler uniform holds unit numbers, not textures. Three textures starting at unit 2
		// give 2, 3, 4 and leave unit at 5 for the next sampler.
		units[bound++] = static_cast<GLint>(unit++);
	}
	if (bound == 1)
		GL.Uniform1i(static_cast<GLint>(def.Index), units[0]);
	else if (bound > 1)
		GL.Uniform1iv(static_cast<GLint>(def.Index), static_cast<GLsizei>(bound), units);
}

void CProgrammableGLDriver::commitLightParameter(const IShader*, const CLight* light, const SShaderParameterDef& def)
{
	if (!light)
		return;
	const Matrix* transformation = light->getAbsoluteTransformation();
	// A light without a transformation is treated as if it had the identity.
	const f32* m = (transformation ? *transformation : identity()).pointer();
	const GLint location = static_cast<GLint>(def.Index);
	f32 v[4];
	const f32* colour = nullptr;
	switch (def.Type)
	{
	case ESPT_LIGHT_POSITION:
	case ESPT_LIGHT_DIRECTION:
	{
		// A directional light has no useful position, so a position parameter receives its
		// direction as well. The direction is the matrix's z axis at elements 8 to 10, the
		// position its translation at 12 to 14.
		const bool direction = def.Type == ESPT_LIGHT_DIRECTION || light->Type == ELT_DIRECTIONAL;
		const f32* source = direction ? m + 8 : m + 12;
		v[0] = source[0];
		v[1] = source[1];
		v[2] = source[2];
		// The fourth component lets a shader tell the two apart: 0 for a direction, 1 for a point.
		v[3] = direction ? 0.0f : 1.0f;
		if (def.ValueType == ESPVT_FLOAT3)
			GL.Uniform3fv(location, 1, v);
		else if (def.ValueType == ESPVT_FLOAT4)
			GL.Uniform4fv(location, 1, v);
		return;
	}
	case ESPT_LIGHT_ATTENUATION:
		v[0] = light->Attenuation.X;
		v[1] = light->Attenuation.Y;
		v[2] = light->Attenuation.Z;
		GL.Uniform3fv(location, 1, v);
		return;
	case ESPT_LIGHT_AMBIENT_COLOR:
		// The upload below reads three or four floats from this address, so the colour's
		// components must lie next to each other, r first.
		colour = &light->AmbientColor.r;
		break;
	case ESPT_LIGHT_DIFFUSE_COLOR:
		colour = &light->DiffuseColor.r;
		break;
	case ESPT_LIGHT_SPECULAR_COLOR:
		colour = &light->SpecularColor.r;
		break;
	// A light keeps its spot shape as falloff and cone: the falloff is the spot exponent and the
	// outer cone angle the cut-off.
	case ESPT_LIGHT_SPOT_EXPONENT:
		GL.Uniform1f(location, light->Falloff);
		return;
	case ESPT_LIGHT_SPOT_CUTOFF:
		GL.Uniform1f(location, light->OuterConeAngle);
		return;
	default:
		return;
	}
	if (def.ValueType == ESPVT_FLOAT3)
		GL.Uniform3fv(location, 1, colour);
	else if (def.ValueType == ESPVT_FLOAT4)
		GL.Uniform4fv(location, 1, colour);
}

void CProgrammableGLDriver::restoreShadowState()
{
	restoreRenderState();
	if (CurrentShader)
	{
		GL.UseProgram(static_cast<CGLSLShader*>(CurrentShader)->getGLProgram());
		// The shadow mask has 32 bits, the same limit setupArrays keeps when it records arrays.
		// Arrays past it are not tracked and are switched off.
		const u32 low = std::min(MaxVertexAttributes, 32u);
		for (u32 i = 0; i < low; ++i)
			((Shadow.EnabledArrays >> i) & 1u ? GL.EnableVertexAttribArray : GL.DisableVertexAttribArray)(i);
		for (u32 i = low; i < MaxVertexAttributes; ++i)
			GL.DisableVertexAttribArray(i);
	}
	// Must come before the direct parameters, which bind their textures again.
	disableTextures(0);
	if (CurrentMaterial && CurrentShader)
		commitCurrentMaterialDirectParameters(0);
}

void CProgrammableGLDriver::onMaterialDestroyed(CMaterial* material) { IVideoDriver::onMaterialDestroyed(material); }

void CProgrammableGLDriver::onShaderDestroyed(IShader* shader)
{
	// Only the shader in use is passed on to the base class.
	if (shader == CurrentShader)
		IVideoDriver::onShaderDestroyed(shader);
}

} // namespace video
} // namespace pelune
