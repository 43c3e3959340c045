#pragma once
// Faces that stand for a dialog face that is not installed here, best first:
// the templates name the face a Chinese system has, and a desktop without
// it should still draw the dialog in a Song-style face of the same metrics.

namespace ombrel::res {

struct FaceSubstitute {
    const char* face;
    const char* substitutes[4];
};

inline constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"宋体", {"SimSun", "AR PL UMing CN", "AR PL SungtiL GB", "Noto Serif CJK SC"}},
};

}  // namespace ombrel::res
