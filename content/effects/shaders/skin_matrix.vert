// Skinning by an array of bone matrices; the weight mask drops weight slots past the skin's.
// A skin with more joints than the array holds is given another technique by the engine.
attribute highp vec4 Vertex;
attribute highp vec4 SkinWeights;
attribute highp vec4 SkinIndices;
attribute lowp vec4 Color;
uniform highp mat4 bonematrices[16];
uniform highp vec4 weightmask;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;

void main(void)
{
	vColor = Color;
	highp vec4 w = SkinWeights * weightmask;
	highp mat4 m = bonematrices[int(SkinIndices.x)] * w.x + bonematrices[int(SkinIndices.y)] * w.y +
				   bonematrices[int(SkinIndices.z)] * w.z + bonematrices[int(SkinIndices.w)] * w.w;
	gl_Position = WorldViewProjectionMatrix * vec4((m * vec4(Vertex.xyz, 1.0)).xyz, 1.0);
}
