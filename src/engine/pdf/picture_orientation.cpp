#include "engine/pdf/picture_orientation.h"

namespace kakiro::pdf {

// In the unit square (u, v), v up and the stored picture's top row at
// v = 1, each orientation maps a point to where it shows:
// 2: (1 - v, u)   3: (1 - u, 1 - v)   4: (v, 1 - u)
// 5: (1 - u, v)   6: (1 - v, 1 - u)   7: (u, 1 - v)   8: (v, u)
UnitTransform upright_transform(int orientation) {
    switch (orientation) {
    case 2: return {0, 1, -1, 0, 1, 0};
    case 3: return {-1, 0, 0, -1, 1, 1};
    case 4: return {0, -1, 1, 0, 0, 1};
    case 5: return {-1, 0, 0, 1, 1, 0};
    case 6: return {0, -1, -1, 0, 1, 1};
    case 7: return {1, 0, 0, -1, 0, 1};
    case 8: return {0, 1, 1, 0, 0, 0};
    default: return {1, 0, 0, 1, 0, 0};
    }
}

bool turns_quarter(int orientation) {
    return orientation == 2 || orientation == 4 || orientation == 6 || orientation == 8;
}

}  // namespace kakiro::pdf
