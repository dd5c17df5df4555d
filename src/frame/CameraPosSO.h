#pragma once

#include <memory>
#include <vector>

#include "frame/ConfigReader.h"
#include "frame/Enums.h"
#include "platform/core/Math.h"

// One camera placement, local to the node the camera follows.
struct CameraPos {
    CameraPositionType camPosType = CameraPositionType::CamFollowPos;
    eng::Vector3 pos{0, 0, 0};
    eng::Vector3 rot{0, 0, 0};  // Euler degrees
    float timeSwitch = 1.0f;    // seconds of the glide to this placement
};

// The camera placements, indexed by CameraPositionType.
//   {"format": 1, "cameraPositons": [{"camPosType": "CamFollowPos", "pos": [0, 7, -10],
//     "rot": [25, 0, 0], "timeSwitch": 1}, ... 7 entries]}
struct CameraPosSO {
    static constexpr const char* kFile = "config/camera.json";

    std::vector<CameraPos> cameraPositons;

    const CameraPos& Get(CameraPositionType type) const { return cameraPositons.at(ToInt(type)); }

    static std::shared_ptr<CameraPosSO> Read(ConfigReader& reader,
                                             const nlohmann::ordered_json& root);
};
