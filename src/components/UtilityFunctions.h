#pragma once

/** True when the data look like an SVG document: "svg" in any case within the first 128 bytes
    (stopping at a zero byte). */
bool IsSVG (const void* data, int size);
