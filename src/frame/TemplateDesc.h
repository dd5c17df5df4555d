#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/ConfigReader.h"

// An authored template named by the configuration: the builder that owns `name` turns it into
// a scene object, reading its own parameters from `settings`.
struct TemplateDesc {
    std::string id;    // the enumeration member the entry belongs to, when the list is indexed
    std::string name;  // which template
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();

    // {"id": "...", "name": "...", "settings": {...}}; "id" only when `withId`.
    static std::optional<TemplateDesc> Read(ConfigReader& reader,
                                            const nlohmann::ordered_json& entry,
                                            const std::string& path, bool withId = true) {
        if (!entry.is_object()) {
            reader.Fail(path, "expected an object {\"name\": ..., \"settings\": {...}}, got " +
                                  ConfigReader::Describe(entry));
            return std::nullopt;
        }
        if (withId)
            reader.CheckKnownKeys(entry, path, {"id", "name", "settings"});
        else
            reader.CheckKnownKeys(entry, path, {"name", "settings"});
        TemplateDesc desc;
        if (withId && entry.contains("id") && entry["id"].is_string())
            desc.id = entry["id"].get<std::string>();
        auto name = reader.String(entry, path, "name");
        if (!name || name->empty()) {
            if (name) reader.Fail(ConfigReader::At(path, "name"), "expected a template name");
            return std::nullopt;
        }
        desc.name = *name;
        if (auto s = entry.find("settings"); s != entry.end()) {
            if (!s->is_object()) {
                reader.Fail(ConfigReader::At(path, "settings"),
                            "expected an object, got " + ConfigReader::Describe(*s));
                return std::nullopt;
            }
            desc.settings = *s;
        }
        return desc;
    }
};
