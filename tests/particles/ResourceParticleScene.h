#ifndef KV_TESTS_PARTICLES_RESOURCEPARTICLESCENE_H
#define KV_TESTS_PARTICLES_RESOURCEPARTICLESCENE_H

// The particle scene of the resource tests: a box emitter of each family ("sparks" under
// node fx at (0, 2, 0), first family, material 0; "puffs" under node pn at (0, -2, 0),
// PNPS, material 1) and a gravity force "grav" of strength 0.002 along +z under node
// gravnode, which both emitters name. tests/fixtures/particle_resim.py simulates the same
// records.
#include <string>

namespace pelune
{
namespace particletest
{

//! The text form; extraEmitter is an attribute text added to the first-family record and
//! extraPNPS one added to the PNPS record (its render mode among them).
inline std::string particleSceneXml(const std::string& extraEmitter = "",
	const std::string& extraPNPS = "renderKind=\"0\"")
{
	return R"(<bdae><SCollada version="0,0,0,773" upAxis="1">
  <materials><SMaterial id="red" effect="-1"/><SMaterial id="green" effect="-1"/></materials>
  <emitters>
    <SEmitter id="sparks" emitterType="0" maxParticles="10" birthRate="4.3" life="10" targetSize="0.6" )" +
		extraEmitter + R"(>
      <domain><blob type="f32">0.5 1 1</blob></domain>
      <shape><SEmitterShape wordValue="3"/></shape>
    </SEmitter>
  </emitters>
  <pnpsEmitters>
    <SPNPSEmitter id="puffs" emitterType="0" birthRate="3.3" maxParticles="10" life="10"
        targetSize="0.6" sizeScale="1" speed="0.5" speedScale="1" direction="0 1 0" )" +
		extraPNPS + R"(>
      <domain><blob type="f32">0.5 1 1</blob></domain>
      <orientation><blob type="x32">0 0 0 0 0 0 0 0</blob></orientation>
    </SPNPSEmitter>
  </pnpsEmitters>
  <forces><SForce id="grav" kind="0"><params><blob type="x32">0x3b03126f 0 0</blob></params></SForce></forces>
  <visualScenes><SVisualScene id="vs" name="particles"><nodes>
    <SNode id="gravnode" name="gravnode" rotation="0 0 0 1" scale="1 1 1" visible="1"><instances>
      <SInstanceEntry kind="12"><instance><SInstanceUrl url="#grav"/></instance></SInstanceEntry>
    </instances></SNode>
    <SNode id="fx" name="fx" translation="0 2 0" rotation="0 0 0 1" scale="1 1 1" visible="1"><instances>
      <SInstanceEntry kind="9"><instance><SInstanceEmitter url="#sparks">
        <materialBindings><SInstanceMaterial material="0"/></materialBindings>
        <parameters><SText value="gravnode"/></parameters>
      </SInstanceEmitter></instance></SInstanceEntry>
    </instances></SNode>
    <SNode id="pn" name="pn" translation="0 -2 0" rotation="0 0 0 1" scale="1 1 1" visible="1"><instances>
      <SInstanceEntry kind="10"><instance><SInstanceEmitter url="#puffs">
        <materialBindings><SInstanceMaterial material="1"/></materialBindings>
        <parameters><SText value="gravnode"/></parameters>
      </SInstanceEmitter></instance></SInstanceEntry>
    </instances></SNode>
  </nodes></SVisualScene></visualScenes>
  <scene><SInstanceEntry kind="6"><instance><SInstanceUrl url="#vs"/></instance></SInstanceEntry></scene>
</SCollada></bdae>
)";
}

} // namespace particletest
} // namespace pelune

#endif
