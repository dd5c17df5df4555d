/*
 * Turns the parsed camera file into a CameraPosSO, with EnumList calling the lambda once per entry
 * in enumeration order. Problems go into the reader, so the result counts only if the reader is
 * still Ok.
 */
#include "frame/CameraPosSO.h"

std::shared_ptr<CameraPosSO> CameraPosSO::Read(ConfigReader& reader,
                                               const nlohmann::ordered_json& root) {
    reader.CheckKnownKeys(root, "$", {"format", "cameraPositons"});
    auto so = std::make_shared<CameraPosSO>();
    so->cameraPositons = reader.EnumList<CameraPositionType, CameraPos>(
        root, "$", "cameraPositons", "camPosType",
        [&reader](const nlohmann::ordered_json& entry, const std::string& path,
                  CameraPositionType type) -> std::optional<CameraPos> {
            reader.CheckKnownKeys(entry, path, {"camPosType", "pos", "rot", "timeSwitch"});
            CameraPos cam;
            cam.camPosType = type;
            auto pos = reader.Vector3(entry, path, "pos");
            auto rot = reader.Vector3(entry, path, "rot");
            auto time = reader.Float(entry, path, "timeSwitch", 1.0f);
            // All three are read before this test, so one pass reports every bad one; a missing
            // timeSwitch is 1 second, not an error.
            if (!pos || !rot || !time) return std::nullopt;
            cam.pos = *pos;
            cam.rot = *rot;
            cam.timeSwitch = *time;
            return cam;
        });
    return so;
}
