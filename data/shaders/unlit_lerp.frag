// From the first texture (Constant 0) to the second (Constant 1), tinted by the vertex colour.
uniform lowp sampler2D texture0;
uniform lowp sampler2D texture1;
uniform mediump float Constant;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	gl_FragColor = mix(texture2D(texture0, vUV0), texture2D(texture1, vUV0), Constant) * vColor;
}
