// Skinning by bone matrices kept as the rows of a one-row float texture, four texels a joint.
attribute highp vec4 Vertex;
attribute highp vec4 SkinWeights;
attribute highp vec4 SkinIndices;
attribute lowp vec4 Color;
uniform highp sampler2D bonetexture;
uniform highp float bonetextureparams;
uniform highp vec4 weightmask;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;

highp vec3 boneApply(highp float joint, highp vec4 p)
{
	highp float u = (4.0 * joint + 0.5) * bonetextureparams;
	highp vec4 r0 = texture2DLod(bonetexture, vec2(u, 0.5), 0.0);
	highp vec4 r1 = texture2DLod(bonetexture, vec2(u + bonetextureparams, 0.5), 0.0);
	highp vec4 r2 = texture2DLod(bonetexture, vec2(u + 2.0 * bonetextureparams, 0.5), 0.0);
	return vec3(dot(r0, p), dot(r1, p), dot(r2, p));
}

void main(void)
{
	vColor = Color;
	highp vec4 w = SkinWeights * weightmask;
	highp vec4 p = vec4(Vertex.xyz, 1.0);
	highp vec3 s = boneApply(SkinIndices.x, p) * w.x + boneApply(SkinIndices.y, p) * w.y +
				   boneApply(SkinIndices.z, p) * w.z + boneApply(SkinIndices.w, p) * w.w;
	gl_Position = WorldViewProjectionMatrix * vec4(s, 1.0);
}
