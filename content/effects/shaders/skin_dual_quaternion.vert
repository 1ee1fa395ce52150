// Dual-quaternion skinning. The engine's rotation quaternions turn the other way round
// (conjugates of the usual ones); the dual part is half the translation times the rotation.
attribute highp vec4 Vertex;
attribute highp vec4 SkinWeights;
attribute highp vec4 SkinIndices;
attribute lowp vec4 Color;
uniform highp vec4 bonequat0[16];
uniform highp vec4 bonequat1[16];
uniform highp vec4 weightmask;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;

highp vec4 quatMul(highp vec4 a, highp vec4 b)
{
	return vec4(a.w * b.xyz + b.w * a.xyz + cross(a.xyz, b.xyz), a.w * b.w - dot(a.xyz, b.xyz));
}

void main(void)
{
	vColor = Color;
	highp vec4 w = SkinWeights * weightmask;
	highp vec4 q0 = bonequat0[int(SkinIndices.x)];
	highp vec4 real = vec4(0.0);
	highp vec4 dual = vec4(0.0);
	for (int k = 0; k < 4; ++k)
	{
		highp float joint = k == 0 ? SkinIndices.x : k == 1 ? SkinIndices.y : k == 2 ? SkinIndices.z : SkinIndices.w;
		highp float weight = k == 0 ? w.x : k == 1 ? w.y : k == 2 ? w.z : w.w;
		highp vec4 q = bonequat0[int(joint)];
		// Take the rotation of the same hemisphere as the first joint's.
		highp float side = dot(q, q0) < 0.0 ? -1.0 : 1.0;
		real += q * weight * side;
		dual += bonequat1[int(joint)] * weight * side;
	}
	highp float len = length(real);
	real /= len;
	dual /= len;
	highp vec4 turn = vec4(-real.xyz, real.w);
	highp vec3 shift = 2.0 * quatMul(dual, turn).xyz;
	highp vec3 p = Vertex.xyz;
	highp vec3 rotated = p + 2.0 * cross(turn.xyz, cross(turn.xyz, p) + turn.w * p);
	gl_Position = WorldViewProjectionMatrix * vec4(rotated + shift, 1.0);
}
