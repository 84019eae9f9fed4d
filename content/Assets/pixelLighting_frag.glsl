// pixelLighting_frag.glsl — the backdrop picture lit by up to two coloured lights.
// a_lightPosN = (x, y in world points, falloff factor, current strength); a_lightColorN = (r, g,
// b, 1). A slot that never lit has strength 0 and adds nothing.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

uniform sampler2D u_texture;
uniform vec4 a_lightPos1;
uniform vec4 a_lightColor1;
uniform vec4 a_lightPos2;
uniform vec4 a_lightColor2;

varying vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_worldPos;
varying float v_designPerPoint;

// How much one light brightens this pixel. The falloff factor z (0.0002 for a flash, 0.0001 for
// a cloud's flicker) is taken per squared design unit: 1 / (1 + z d^2) is 1 at the light and half
// at d = 1 / sqrt(z), about 70 design units for a flash and 100 for a flicker. Removing a floor
// of 0.05 and rescaling makes the light end at a finite radius (about 310 and 440 design units,
// close to the reach the game tests a flash against), so the picture away from the light stays
// exactly as drawn. The strength (up to 2.6 for a downed aircraft, fading to 0 within a second)
// scales the whole light.
float lightAt(vec4 light) {
    if (light.w <= 0.0) return 0.0;
    // Distances in hundreds of design units keep the squares small in medium precision.
    vec2 d = (v_worldPos - light.xy) * v_designPerPoint * 0.01;
    float att = 1.0 / (1.0 + light.z * 10000.0 * dot(d, d));
    return light.w * max(att - 0.05, 0.0) / 0.95;
}

void main() {
    vec4 tex = texture2D(u_texture, v_texCoord);
    vec3 light = a_lightColor1.rgb * lightAt(a_lightPos1) + a_lightColor2.rgb * lightAt(a_lightPos2);
    // Multiplying keeps the picture's own shading: dark sky stays dark, clouds glow in the
    // light's colour, and transparent pixels stay transparent.
    vec3 rgb = tex.rgb * v_color.rgb * (1.0 + light);
    gl_FragColor = vec4(min(rgb, vec3(1.0)), tex.a * v_color.a);
}
