/*
 * Turns model text into compiled model files for the tests by running the kvmodel tool through the
 * shell. A model has one base name from which two paths are made: the absolute one for the tool
 * and for file access, and the relative one that the engine opens. buildModel writes the text
 * beside its compiled form, and removeModel deletes the pair. sampleModel supplies a ready text
 * with a place for extra records.
 */
#include "ModelFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/OwnFiles.h"

namespace modeltest
{

// An empty name gives the folder itself with a slash at its end, which buildModel uses to create
// it.
std::string onDisk(const std::string& name) { return std::string(KV_BINARY_DIR) + "/data/modeltest/" + name; }

// Leaves out the build folder and its data folder, so it fits only a process working in the build
// tree.
std::string enginePath(const std::string& name) { return "modeltest/" + name; }

std::string kvmodel() { return std::string(KV_BINARY_DIR) + "/kvmodel"; }

int runKvmodel(const std::string& arguments) { return run("ASAN_OPTIONS=detect_leaks=0 " + kvmodel() + " " + arguments); }

// This is the plain result of std::system, on POSIX a wait status: a command that exits with 1
// gives 256. Compare it with 0 and not with other exit codes.
int run(const std::string& command) { return std::system(command.c_str()); }

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> readBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content of an existing file; binary mode keeps the bytes as they are.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ownName(const std::string& name) { return pelune::test::ownName(name); }

// The results of std::remove are ignored, so the call also suits a model of which one file or both
// do not exist.
void removeModel(const std::string& name)
{
	std::remove(onDisk(name + ".xml").c_str());
	std::remove(onDisk(name + ".bdae").c_str());
}

bool buildModel(const std::string& name, const std::string& xml)
{
	run("mkdir -p '" + onDisk("") + "'");
	{
		// The inner block closes the stream and so flushes the text before kvmodel reads it.
		std::ofstream out(onDisk(name + ".xml"));
		out << xml;
	}
	return run("ASAN_OPTIONS=detect_leaks=0 " + kvmodel() + " build '" + onDisk(name + ".xml") + "' '" + onDisk(name + ".bdae") + "'") == 0;
}

// rootAttributes lands in the bdae tag and extraRecords at the end of SCollada. Some records are
// edge cases: "shared" names both an image and a material, "second" names two materials, "past"
// refers to effect 2 where only 0 and 1 exist, and "nofile" has effect -1. The geometry is
// instanced by "deep", a child of the second top node, so a search has to go below the first one.
std::string sampleModel(const std::string& rootAttributes, const std::string& extraRecords)
{
	return "<bdae " + rootAttributes + R"(>
  <SCollada version="0,0,0,773" upAxis="1">
    <animations>
      <SAnimation id="anim"><channels><SChannel target="root" kind="12"/></channels></SAnimation>
    </animations>
    <segments><SSegmentList><segments>
      <SAnimationSegment start="0" end="10"/><SAnimationSegment start="10" end="20"/>
    </segments></SSegmentList></segments>
    <clips><SAnimationClip id="clip"/></clips>
    <cameras><SCamera id="cam" fov="60" aspect="1.7" near="1" far="100"/></cameras>
    <lights><SLight id="sun" kind="3" color="10 20 30 255" intensity="1"/></lights>
    <images>
      <SImage id="shared" file="tex.png"/>
      <SImage id="img1" file="sub/other.png" kind="1"/>
    </images>
    <effects><SEffect id="fx"/><SEffect id="fx2"/></effects>
    <materials>
      <SMaterial id="shared" effect="0">
        <parameters>
          <SParam name="Tex" valueKind="11"><value><SSamplerRef><slot><blob type="s32">1</blob></slot></SSamplerRef></value></SParam>
          <SParam name="None" valueKind="12"><value><SSamplerRef><slot><blob type="s32">-1</blob></slot></SSamplerRef></value></SParam>
        </parameters>
      </SMaterial>
      <SMaterial id="second" effect="0"/>
      <SMaterial id="past" effect="2"/>
      <SMaterial id="nofile" effect="-1"/>
      <SMaterial id="second" effect="1"/>
    </materials>
    <geometries>
      <SGeometry id="geo">
        <mesh><SMesh streamCount="1">
          <streams><SStreamEntry valueType="6" componentCount="3" valueCount="9"><values><blob type="f32" chunk="1">0 0 0 1 0 0 0 1 0</blob></values></SStreamEntry></streams>
          <buffers><SMeshBuffer streamIndex="0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1" lastVertex="2" indexCount="3"><indices><blob type="u16" chunk="1">0 1 2</blob></indices></SMeshBuffer></buffers>
        </SMesh></mesh>
      </SGeometry>
      <SGeometry id="target"/>
    </geometries>
    <controllers>
      <SController kind="1" id="morph"><data><SMorph source="#geo" targetCount="1">
        <targets><blob type="s32">1</blob></targets><weights><blob type="f32">0.25</blob></weights>
      </SMorph></data></SController>
    </controllers>
    <visualScenes>
      <SVisualScene id="vs" name="scene">
        <nodes>
          <SNode id="root" name="root" scale="1 2 3" visible="1">
            <children><SNode id="child" name="child"/></children>
          </SNode>
          <SNode id="later" name="later">
            <children><SNode id="deep" name="deep"><instances><SInstanceEntry kind="3"><instance><SInstanceGeometry url="#geo"><materialBindings><SInstanceMaterial material="0"/></materialBindings></SInstanceGeometry></instance></SInstanceEntry></instances></SNode></children>
          </SNode>
        </nodes>
      </SVisualScene>
    </visualScenes>
    <scene><SInstanceEntry kind="6"><instance><SInstanceUrl url="#vs"/></instance></SInstanceEntry></scene>
)" + extraRecords + R"(
  </SCollada>
</bdae>
)";
}

} // namespace modeltest
