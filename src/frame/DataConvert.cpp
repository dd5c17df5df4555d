#include "frame/DataConvert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "platform/api/IPreferenceStore.h"
#include "platform/core/JsonSafety.h"
#include "platform/core/Log.h"

namespace {

using Json = nlohmann::ordered_json;

template <class T>
struct IsDictionary : std::false_type {};
template <class K, class V>
struct IsDictionary<SerializableDictionary<K, V>> : std::true_type {};

// Writes the record straight into a string: the text must be byte-exact and saving is frequent.
class TextWriter {
public:
    explicit TextWriter(std::string& target) : out(target) {}

    template <class T>
    void operator()(const char* name, T& value) {
        out.push_back(first ? '{' : ',');
        first = false;
        out.push_back('"');
        out.append(name);
        out.append("\":");
        Write(value);
    }
    void Finish() { out.append(first ? "{}" : "}"); }

private:
    void WriteInt(int64_t v) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
    void Write(int32_t v) { WriteInt(v); }
    void Write(bool v) { out.append(v ? "true" : "false"); }
    void Write(float v) {
        if (!std::isfinite(v)) {
            // JSON has no such numbers; writing one would make the whole record unreadable.
            eng::Log::Warning("A record number was not finite; it is stored as 0.0");
            v = 0.0f;
        }
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
        out.append(text);
        if (text.find_first_of(".e") == std::string_view::npos) out.append(".0");
    }
    template <class E>
    requires std::is_enum_v<E>
    void Write(E v) { WriteInt(static_cast<int64_t>(v)); }
    template <class T>
    void Write(const std::vector<T>& list) {
        out.push_back('[');
        for (size_t i = 0; i < list.size(); ++i) {
            if (i) out.push_back(',');
            Write(list[i]);
        }
        out.push_back(']');
    }
    template <class K, class V>
    void Write(SerializableDictionary<K, V>& map) {
        map.OnBeforeSerialize();
        out.append("{\"KeyList\":");
        Write(map.KeyList);
        out.append(",\"ValueList\":");
        Write(map.ValueList);
        out.push_back('}');
    }

    std::string& out;
    bool first = true;
};

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a value sits in the record, spelt out only when something is wrong with it: loading
// is on the start-up path and most records are fine.
struct Where {
    const char* member;
    const char* list = nullptr;  // "KeyList" / "ValueList" inside a map
    size_t index = SIZE_MAX;     // element of an array

    std::string Text() const {
        std::string out = member;
        if (list) out += std::string(".") + list;
        if (index != SIZE_MAX) out += "[" + std::to_string(index) + "]";
        return out;
    }
    Where At(size_t i) const { return {member, list, i}; }
};

// Reads members present in the object into the record; missing ones keep their values. A
// member that cannot be read keeps its new-record value and is noted in `repairs`, so one
// damaged member does not cost the rest of the progress. The stamp is the exception: without a
// readable stamp the text is not taken for a record at all.
class JsonReader {
public:
    JsonReader(const Json& object, std::vector<DataConvert::Repair>& repairList)
        : root(object), repairs(repairList) {}

    template <class T>
    void operator()(const char* name, T& value) {
        auto it = root.find(name);
        if (it == root.end()) return;
        T read = value;
        try {
            ReadMember(name, *it, read);
        } catch (const ReadError& e) {
            if (std::string_view(name) == "dataKey") throw;
            repairs.push_back({name, e.what()});
            return;
        }
        value = std::move(read);
    }

private:
    template <class T>
    static void ReadMember(const char* name, const Json& j, T& value) {
        if constexpr (std::is_same_v<T, BallId>) {
            // The next ball to earn is one past the last (11) once every ball is earned: a
            // state the win screen writes, which must read back rather than lose the record.
            if (std::string_view(name) == "unlockTarget") {
                const int32_t n = ReadInt(j, Where{name});
                if (n < 0 || n > EnumCount<BallId>())
                    Fail(Where{name}, "expected a ball number or the count of balls", j);
                value = static_cast<BallId>(n);
                return;
            }
        }
        Read(j, value, Where{name});
    }

private:
    [[noreturn]] static void Fail(const Where& at, const std::string& expected, const Json& found) {
        throw ReadError(at.Text() + ": " + expected + ", found " + found.dump());
    }
    static int32_t ReadInt(const Json& j, const Where& at) {
        if (j.is_number_integer()) {
            const int64_t v = j.is_number_unsigned()
                                  ? static_cast<int64_t>(std::min<uint64_t>(
                                        j.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                                  : j.get<int64_t>();
            if (v >= std::numeric_limits<int32_t>::min() &&
                v <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(v);
        }
        Fail(at, "expected a 32-bit integer", j);
    }
    static void Read(const Json& j, int32_t& v, const Where& at) { v = ReadInt(j, at); }
    static void Read(const Json& j, bool& v, const Where& at) {
        if (!j.is_boolean()) Fail(at, "expected true or false", j);
        v = j.get<bool>();
    }
    static void Read(const Json& j, float& v, const Where& at) {
        if (!j.is_number()) Fail(at, "expected a number", j);
        const double d = j.get<double>();
        if (std::fabs(d) > std::numeric_limits<float>::max()) Fail(at, "number out of range", j);
        v = static_cast<float>(d);
    }
    template <class E>
    requires std::is_enum_v<E>
    static void Read(const Json& j, E& v, const Where& at) {
        const int32_t n = ReadInt(j, at);
        auto e = EnumFromInt<E>(n);
        if (e) {
            v = *e;
            return;
        }
        // What the player owns and wears is kept as stored even when a number is none of ours:
        // the shops show what is sound and say what is not, and the rest of the record (money,
        // level, every other character) is not thrown away for one bad entry.
        if (IsOwnership(at.member)) {
            v = static_cast<E>(n);
            return;
        }
        Fail(at, "expected a number of the enumeration", j);
    }
    static bool IsOwnership(std::string_view member) {
        return member == "itemState" || member == "ballState" || member == "curAplhabet" ||
               member == "curBall";
    }
    template <class T>
    static void Read(const Json& j, std::vector<T>& list, const Where& at) {
        if (!j.is_array()) Fail(at, "expected an array", j);
        list.clear();
        list.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            Read(j[i], item, at.At(i));
            list.push_back(item);
        }
    }
    template <class K, class V>
    static void Read(const Json& j, SerializableDictionary<K, V>& map, const Where& at) {
        if (!j.is_object()) Fail(at, "expected an object with KeyList and ValueList", j);
        auto keys = j.find("KeyList");
        auto values = j.find("ValueList");
        if (keys == j.end() || values == j.end())
            Fail(at, "expected both KeyList and ValueList", j);
        Read(*keys, map.KeyList, Where{at.member, "KeyList"});
        Read(*values, map.ValueList, Where{at.member, "ValueList"});
        map.OnAfterDeserialize();
    }

    const Json& root;
    std::vector<DataConvert::Repair>& repairs;
};

}  // namespace

DataConvert::DataConvert(std::shared_ptr<eng::IPreferenceStore> preferences, std::string storeKey)
    : key(std::move(storeKey)), store(std::move(preferences)) {}

std::string DataConvert::ToText(GameData& record) {
    std::string out;
    out.reserve(640);
    TextWriter writer(out);
    record.VisitFields(writer);
    writer.Finish();
    return out;
}

std::optional<GameData> DataConvert::FromText(const std::string& text, std::string* problem,
                                              std::vector<Repair>* repairs) {
    std::string error;
    std::optional<Json> json = eng::ParseJsonCapped(text, kMaxDepth, &error);
    if (!json) {
        if (problem) *problem = error;
        return std::nullopt;
    }
    if (!json->is_object()) {
        if (problem) *problem = "the text is not a JSON object";
        return std::nullopt;
    }
    GameData record;
    std::vector<Repair> repaired;
    try {
        JsonReader reader(*json, repaired);
        record.VisitFields(reader);
    } catch (const ReadError& e) {
        if (problem) *problem = e.what();
        return std::nullopt;
    }
    if (repairs) *repairs = std::move(repaired);
    return record;
}

DataConvert::ReadResult DataConvert::Read() const {
    ReadResult result;
    result.text = store->GetString(key, "");
    if (result.text.empty()) return result;
    result.record = FromText(result.text, &result.problem, &result.repairs);
    return result;
}

std::optional<GameData> DataConvert::Load() const {
    return Read().record;
}

bool DataConvert::Save(GameData& record) {
    store->SetString(key, ToText(record));
    return store->Save();
}

void DataConvert::DeleteData() {
    store->SetString(key, "");
    store->Save();
}

void DataConvert::KeepAside(const std::string& text) {
    store->SetString(AsideKey(), text);
}
