// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
//
// The trail's fragments, shared by every GPU that draws it: the KWin effect's and GNOME Shell's.
// VARIANT is defined first as the kind of shape drawn (TrailDraws::Variant: 0 a dot, 1 a cone,
// 2 a ribbon round its head, 3 the rest of a ribbon); a software rasteriser runs every branch
// of a shader for every fragment, so each kind is a shader of its own.
//
// `shape`: the offset from the centre point or line (across, along), the body's half width and
// the opacity, all in device pixels; the colour and the glow's standard deviation (0: none) are
// the draw's. A dot is a sharp disc with the glow of a disc beneath it, a ribbon a sharp bar with
// the glow of a bar; round its head (along 0, negative behind it) the bar ends in a round end
// and its glow ends as well, which further back changes nothing an 8-bit target shows. The glow
// is added to the body in the glowing styles and laid under it in the ink style. A cone falls
// linearly from the middle to nothing at the half width. The result is premultiplied.

// Abramowitz and Stegun 7.1.27, within 5e-4 (a fifth of an 8-bit step) and without the exp
// that a software rasteriser pays dearly for in every fragment.
float trailErf(float x) {
    float z = abs(x);
    float p = 1.0 + z * (0.278393 + z * (0.230389 + z * (0.000972 + z * 0.078108)));
    float q = 1.0 / (p * p);
    return sign(x) * (1.0 - q * q);
}

vec4 trailShade(vec4 shape, vec4 color, float glowSigma, bool additive) {
    float h = shape.z;
#if VARIANT == 1
    float a = max(0.0, 1.0 - length(shape.xy) / h);
#else
#if VARIANT == 0
    float across = length(shape.xy);
    float d = across;
#elif VARIANT == 2
    float across = abs(shape.x);
    float d = shape.y <= 0.0 ? across : length(shape.xy);
#else
    float across = abs(shape.x);
    float d = across;
#endif
    float body = clamp(h - d + 0.5, 0.0, 1.0);
    float k = 0.70710678 / max(glowSigma, 1e-6);
#if VARIANT == 0
    // A disc blurred: as a Gaussian of the disc's spread (h / 2 each way) and its area, which
    // its middle never exceeds.
    float spread = 2.0 * glowSigma * glowSigma + 0.5 * h * h;
    float glow = min(h * h / spread, 1.0) * exp(-across * across / spread);
#else
    float glow = 0.5 * (trailErf((h - across) * k) + trailErf((h + across) * k));
#endif
#if VARIANT == 2
    // The bar blurred lengthwise as well: it ends where its round end, made square, would (pi / 4
    // of the half width ahead of the head).
    glow *= 0.5 - 0.5 * trailErf((shape.y - 0.78539816 * h) * k);
#endif
    glow = glowSigma > 0.0 ? glow : 0.0;
    float a = additive ? body + glow : body + glow * (1.0 - body);
#endif
    a = clamp(a * color.a * shape.w, 0.0, 1.0);
    return vec4(color.rgb * a, a);
}
