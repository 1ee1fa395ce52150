// The overlay blend: the texture plus the material colour, times the vertex colour, as the
// normal shader gives it, combined per channel with a copy of the destination taken before the
// batch was drawn (2 s d where the destination is dark, 1 - 2 (1 - s) (1 - d) where it is light).
// DestinationScale maps a fragment's window position into that copy.
uniform lowp sampler2D Texture;
uniform lowp vec4 DiffuseColor;
uniform lowp sampler2D Destination;
uniform highp vec4 DestinationScale;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	lowp vec4 source = clamp(texture2D(Texture, vUV0) + DiffuseColor, 0.0, 1.0) * vColor;
	lowp vec3 dest = texture2D(Destination, gl_FragCoord.xy * DestinationScale.xy).rgb;
	lowp vec3 dark = 2.0 * source.rgb * dest;
	lowp vec3 light = 1.0 - 2.0 * (1.0 - source.rgb) * (1.0 - dest);
	gl_FragColor = vec4(mix(dark, light, step(0.5, dest)), source.a);
}
