#!/usr/bin/env python3
"""Writes both sides of the engine interface from engine_interface.txt.

Usage: generate_interface.py TABLE OUT_DIR
Writes OUT_DIR/app/bridge/{interface_hash.h, engine_function_ids.h, engine_records.h,
engine_records.cpp, engine_calls.h, engine_calls.cpp, bridge_api_methods.inc,
engine_record_samples.h} and OUT_DIR/engine/api/{interface_hash.h, engine_function_ids.h,
engine_records.h, engine_records.cpp, engine_functions.h, engine_dispatch.cpp}.
"""
import os
import re
import sys

SCALARS = {"uint8", "bool", "int32", "uint32", "float32", "uint64", "text", "bytes",
           "float32_list", "uint32_list", "uint64_list"}
HANDLES = {"DrawingSession": "session", "ProjectHandle": "project", "ExportDocument": "exportDocument"}
ENGINE_HANDLE_CLASS = {"DrawingSession": "DrawingSessionObject", "ProjectHandle": "ProjectObject",
                       "ExportDocument": "ExportDocumentObject"}
ENGINE_HANDLE_HEADER = {"DrawingSession": "api/drawing_session_object.h", "ProjectHandle": "api/project_object.h",
                        "ExportDocument": "api/export_document_object.h"}


class TableError(Exception):
    pass


def parse_type(text):
    text = text.strip()
    m = re.fullmatch(r"(list|optional)<(.+)>", text)
    if m:
        return (m.group(1), parse_type(m.group(2)))
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", text):
        raise TableError("bad type: " + text)
    return text


def type_text(t):
    return t if isinstance(t, str) else "%s<%s>" % (t[0], type_text(t[1]))


def parse_table(path):
    functions, records, order, aliases = [], {}, [], []
    locked = set()
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            try:
                if current is not None:
                    if line.strip() == "end":
                        current = None
                        continue
                    parts = line.split()
                    if len(parts) < 2:
                        raise TableError("a field needs a name and a type")
                    flags = set(parts[2:])
                    clamp = None
                    for flag in list(flags):
                        m = re.fullmatch(r"clamp=(-?[0-9.]+):(-?[0-9.]+)", flag)
                        if m:
                            clamp = (m.group(1), m.group(2))
                            flags.discard(flag)
                    unknown = flags - {"never"}
                    if unknown:
                        raise TableError("unknown field flag " + " ".join(sorted(unknown)))
                    ftype = parse_type(parts[1])
                    if clamp and ftype != "float32":
                        raise TableError("only float32 fields can be clamped")
                    current["fields"].append({"name": parts[0], "type": ftype,
                                              "never": "never" in flags, "clamp": clamp})
                    continue
                m = re.fullmatch(r"lock((?:\s+\w+)+)", line.strip())
                if m:
                    for handle in m.group(1).split():
                        if handle not in HANDLES:
                            raise TableError("only handles have a lock: " + handle)
                        locked.add(handle)
                    continue
                m = re.fullmatch(r"(alias|name)\s+(\w+)\s+(\d+)", line.strip())
                if m:
                    aliases.append({"kind": m.group(1), "name": m.group(2), "id": int(m.group(3)), "line": number})
                    continue
                m = re.fullmatch(r"record\s+(\w+)", line.strip())
                if m:
                    name = m.group(1)
                    if name in records:
                        raise TableError("record listed twice: " + name)
                    current = {"name": name, "fields": []}
                    records[name] = current
                    order.append(name)
                    continue
                m = re.fullmatch(r"(\d+)\s+(\w+)\s+(sync|async)\s*\((.*)\)\s*->\s*(\S+)((?:\s+\w+)*)", line.strip())
                if not m:
                    raise TableError("cannot read this line")
                args = []
                for piece in [p for p in m.group(4).split(",") if p.strip()]:
                    name, _, t = piece.partition(":")
                    if not t:
                        raise TableError("an argument needs name: type")
                    args.append({"name": name.strip(), "type": parse_type(t)})
                flags = set(m.group(6).split())
                unknown = flags - {"throws", "impl", "unlocked"}
                if unknown:
                    raise TableError("unknown function flag " + " ".join(sorted(unknown)))
                functions.append({"id": int(m.group(1)), "name": m.group(2), "async": m.group(3) == "async",
                                  "args": args, "result": parse_type(m.group(5)),
                                  "throws": "throws" in flags, "impl": "impl" in flags,
                                  "unlocked": "unlocked" in flags, "line": number})
            except TableError as e:
                raise TableError("%s:%d: %s" % (path, number, e))
    if current is not None:
        raise TableError("record %s has no end" % current["name"])
    ids, names = set(), set()
    for fn in functions:
        if fn["id"] in ids or fn["name"] in names:
            raise TableError("function listed twice: %d %s" % (fn["id"], fn["name"]))
        ids.add(fn["id"])
        names.add(fn["name"])
    by_id = {fn["id"]: fn for fn in functions}
    for alias in aliases:
        if alias["id"] not in by_id:
            raise TableError("%s:%d: alias of an unknown id %d" % (path, alias["line"], alias["id"]))
        if alias["name"] in names:
            raise TableError("%s:%d: name already used: %s" % (path, alias["line"], alias["name"]))
        names.add(alias["name"])
        fn = by_id[alias["id"]]
        if alias["kind"] == "alias":
            fn.setdefault("aliases", []).append(alias["name"])
        elif "called" in fn:
            raise TableError("%s:%d: function %d already has a name" % (path, alias["line"], alias["id"]))
        else:
            fn["called"] = alias["name"]

    # The argument whose object's lock the dispatch holds around the function, if any.
    for fn in functions:
        held = [i for i, a in enumerate(fn["args"]) if a["type"] in locked]
        fn["lock"] = None
        if fn["unlocked"]:
            if not held:
                raise TableError("%s:%d: %s has no handle whose lock it could take" % (path, fn["line"], fn["name"]))
        elif len(held) > 1 and fn["impl"]:
            raise TableError("%s:%d: %s takes two handles that lock; mark it unlocked and take them in turn" %
                             (path, fn["line"], fn["name"]))
        elif held:
            fn["lock"] = held[0]

    def check(t, where, allow_handle):
        if isinstance(t, tuple):
            check(t[1], where, False)
        elif t in HANDLES:
            if not allow_handle:
                raise TableError("%s: a handle may only stand alone" % where)
        elif t != "unit" and t not in SCALARS and t not in records:
            raise TableError("%s: unknown type %s" % (where, t))
    for fn in functions:
        for a in fn["args"]:
            check(a["type"], fn["name"], True)
        check(fn["result"], fn["name"], True)
    for r in records.values():
        for fd in r["fields"]:
            if fd["type"] in HANDLES:
                raise TableError("record %s: handles never go inside records" % r["name"])
            check(fd["type"], r["name"], False)
            if fd["never"] and not (isinstance(fd["type"], tuple) and fd["type"][0] == "optional"):
                raise TableError("record %s: only optional fields can be never set" % r["name"])
    # Records in an order where every nested record comes before its user.
    sorted_names, seen = [], set()

    def visit(name, stack):
        if name in seen:
            return
        if name in stack:
            raise TableError("records nest in a circle: " + name)
        for fd in records[name]["fields"]:
            for inner in nested_records(fd["type"], records):
                visit(inner, stack | {name})
        seen.add(name)
        sorted_names.append(name)
    for name in order:
        visit(name, set())
    return sorted(functions, key=lambda f: f["id"]), records, sorted_names


def nested_records(t, records):
    if isinstance(t, tuple):
        return nested_records(t[1], records)
    return [t] if t in records else []


def content_hash(functions, records, order):
    # The layout only: ids, call kinds, types and error types; names of arguments and fields and
    # whether the engine implements a function do not change the bytes that cross.
    parts = []
    for fn in functions:
        parts.append("F%d %s %s (%s) %s %s" % (fn["id"], fn["name"], "a" if fn["async"] else "s",
                                               ",".join(type_text(a["type"]) for a in fn["args"]),
                                               type_text(fn["result"]), "t" if fn["throws"] else "-"))
    for name in sorted(records):
        parts.append("R%s {%s}" % (name, ",".join(type_text(f["type"]) + ("!" if f["never"] else "")
                                                  for f in records[name]["fields"])))
    h = 0x811C9DC5
    for byte in "\n".join(parts).encode("utf-8"):
        h ^= byte
        h = (h * 0x01000193) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h


def code_name(fn):
    """The name the engine defines a function under: its "name" line's, else the table's own."""
    return fn.get("called", fn["name"])


def second_names(fn):
    """The application's further wrappers of a function: its "name" line's, then its aliases."""
    return ([fn["called"]] if "called" in fn else []) + fn.get("aliases", [])


def function_names(fn):
    """Every name the table gives a function."""
    return [fn["name"]] + second_names(fn)


def gen_function_ids(functions, namespace, path):
    out = ["#pragma once", "// Generated from the engine interface table; do not edit.",
           "// The id of every engine function, under each of the names the table gives it.",
           "#include <cstdint>", "", "namespace %s::functionId {" % namespace, ""]
    for fn in functions:
        for name in function_names(fn):
            out.append("inline constexpr std::int32_t %s = %d;" % (name, fn["id"]))
    out += ["", "}  // namespace %s::functionId" % namespace]
    write(path, "\n".join(out) + "\n")


# ---- application side ----

APP_TYPES = {"uint8": "int", "bool": "bool", "int32": "qint32", "uint32": "quint32", "float32": "double",
             "uint64": "quint64", "text": "QString", "bytes": "QByteArray", "float32_list": "QList<float>",
             "uint32_list": "QList<quint32>", "uint64_list": "QList<quint64>", "unit": "void"}
APP_PUT = {"uint8": "putUint8", "bool": "putBool", "int32": "putInt32", "uint32": "putUint32",
           "float32": "putFloat32", "uint64": "putUint64", "text": "putText", "bytes": "putBytes",
           "float32_list": "putFloat32List", "uint32_list": "putUint32List", "uint64_list": "putUint64List"}
APP_READ = {"uint8": "readUint8", "bool": "readBool", "int32": "readInt32", "uint32": "readUint32",
            "float32": "readFloat32", "uint64": "readUint64", "text": "readText", "bytes": "readBytes",
            "float32_list": "readFloat32List", "uint32_list": "readUint32List"}
BY_VALUE = {"uint8", "bool", "int32", "uint32", "float32", "uint64"}


def app_type(t):
    if isinstance(t, tuple):
        return ("QList<%s>" if t[0] == "list" else "std::optional<%s>") % app_type(t[1])
    return APP_TYPES.get(t, t)


def app_param(t):
    return app_type(t) if t in BY_VALUE else "const %s&" % app_type(t)


class Side:
    """How one side of the interface writes and reads values: its writer and reader classes, its
    C++ types and how handles go."""

    def __init__(self, writer, reader, type_fn, read_names, put_handle, read_handle):
        self.writer, self.reader, self.type_fn, self.read_names = writer, reader, type_fn, read_names
        self.put_handle, self.read_handle = put_handle, read_handle

    def put(self, t, expr, w="w"):
        if isinstance(t, tuple):
            method = "putList" if t[0] == "list" else "putOptional"
            return "%s.%s(%s, [](%s& w, const %s& e) { %s });" % (
                w, method, expr, self.writer, self.type_fn(t[1]), self.put(t[1], "e", "w"))
        if t in HANDLES:
            return self.put_handle(w, expr)
        if t in APP_PUT:
            return "%s.%s(%s);" % (w, APP_PUT[t], expr)
        return "%s.encode(%s);" % (expr, w)

    def read(self, t, r="r"):
        if isinstance(t, tuple):
            method = "readList" if t[0] == "list" else "readOptional"
            return "%s.%s([](%s& r) { return %s; })" % (r, method, self.reader, self.read(t[1], "r"))
        if t in HANDLES:
            return self.read_handle(r, t)
        if t in self.read_names:
            return "%s.%s()" % (r, self.read_names[t])
        if t == "uint64_list":
            return "%s.readList([](%s& r) { return r.readUint64(); })" % (r, self.reader)
        return "%s::decode(%s)" % (t, r)


APP = Side("WireWriter", "WireReader", app_type, APP_READ,
           lambda w, expr: "%s.putHandle(%s);" % (w, expr),
           lambda r, t: "%s.readHandle<%s>()" % (r, t))


def app_put(t, expr, w="w"):
    return APP.put(t, expr, w)


def app_read(t, r="r"):
    return APP.read(t, r)


def app_equal(t, a, b):
    if isinstance(t, tuple):
        if t[0] == "list":
            return "%s.isSharedWith(%s)" % (a, b)
        return "detail::optionalEqual(%s, %s, [](const auto& x, const auto& y) { return %s; })" % (
            a, b, app_equal(t[1], "x", "y"))
    if t in ("bytes", "float32_list", "uint32_list", "uint64_list"):
        return "%s.isSharedWith(%s)" % (a, b)
    return "%s == %s" % (a, b)


def app_hash(t, expr):
    if isinstance(t, tuple):
        if t[0] == "list":
            return "detail::identityHash(%s.constData())" % expr
        return "(%s ? %s : std::size_t(0))" % (expr, app_hash(t[1], "(*%s)" % expr))
    if t in ("bytes", "float32_list", "uint32_list", "uint64_list"):
        return "detail::identityHash(%s.constData())" % expr
    if t == "bool":
        return "std::size_t(%s ? 1231 : 1237)" % expr
    if t == "float32":
        return "detail::realHash(%s)" % expr
    if t == "text":
        return "std::size_t(qHash(%s))" % expr
    if t in BY_VALUE:
        return "detail::integerHash(%s)" % expr
    return "%s.hash()" % expr


def gen_app(functions, records, order, hash_value, out):
    d = os.path.join(out, "app", "bridge")
    os.makedirs(d, exist_ok=True)
    write(os.path.join(d, "interface_hash.h"), """#pragma once
// Generated from the engine interface table; do not edit.
#include <cstdint>

namespace quvrel::bridge {
inline constexpr std::int32_t kInterfaceContentHash = %d;
inline constexpr int kInterfaceFunctionCount = %d;
inline constexpr int kInterfaceRecordCount = %d;
}  // namespace quvrel::bridge
""" % (hash_value, len(functions), len(records)))
    gen_function_ids(functions, "quvrel", os.path.join(d, "engine_function_ids.h"))

    h = ["#pragma once", "// Generated from the engine interface table; do not edit.",
         "#include <QByteArray>", "#include <QHash>", "#include <QList>", "#include <QString>", "",
         "#include <algorithm>", "#include <cmath>", "#include <cstddef>", "#include <optional>", "",
         '#include "bridge/wire_reader.h"', '#include "bridge/wire_writer.h"', "",
         "namespace quvrel {", "", "namespace detail {",
         "template <typename T, typename Eq>",
         "bool optionalEqual(const std::optional<T>& a, const std::optional<T>& b, Eq eq) {",
         "  if (a.has_value() != b.has_value()) return false;",
         "  return !a || eq(*a, *b);", "}",
         "inline std::size_t identityHash(const void* p) { return std::hash<const void*>()(p); }",
         "inline std::size_t integerHash(qint64 v) { return std::hash<qint64>()(v); }",
         "// An integral real hashes like the equal integer; 0 and -0 alike.",
         "inline std::size_t realHash(double v) {",
         "  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.2e18) return integerHash(qint64(v));",
         "  return std::hash<double>()(v);", "}",
         "// Values the engine accepts only within bounds go out clamped; NaN goes out as the low bound.",
         "inline double clampReal(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }",
         "}  // namespace detail", ""]
    c = ['// Generated from the engine interface table; do not edit.', '#include "bridge/engine_records.h"', "",
         "namespace quvrel {", "", "using bridge::WireReader;", "using bridge::WireWriter;", ""]
    for name in order:
        r = records[name]
        h.append("// Record of the engine interface: immutable by convention; lists compare by identity.")
        h.append("struct %s {" % name)
        for fd in r["fields"]:
            if fd["never"]:
                h.append("  // %s: never set by the application, always written as absent." % fd["name"])
                continue
            h.append("  %s %s{};" % (app_type(fd["type"]), fd["name"]))
        h.append("")
        h.append("  bool operator==(const %s& other) const;" % name)
        h.append("  std::size_t hash() const;")
        h.append("  void encode(bridge::WireWriter& w) const;")
        h.append("  static %s decode(bridge::WireReader& r);" % name)
        h.append("};")
        h.append("inline std::size_t qHash(const %s& value, std::size_t seed = 0) { return value.hash() ^ seed; }" % name)
        h.append("")
        live = [fd for fd in r["fields"] if not fd["never"]]
        eq = " &&\n         ".join(app_equal(fd["type"], fd["name"], "other." + fd["name"]) for fd in live) or "true"
        c.append("bool %s::operator==(const %s& other) const {" % (name, name))
        c.append("  if (this == &other) return true;")
        c.append("  return %s;" % eq)
        c.append("}")
        c.append("")
        c.append("std::size_t %s::hash() const {" % name)
        c.append("  std::size_t h = 0;")
        for fd in live:
            c.append("  h ^= %s;" % app_hash(fd["type"], fd["name"]))
        c.append("  return h;")
        c.append("}")
        c.append("")
        c.append("void %s::encode(WireWriter& w) const {" % name)
        if not r["fields"]:
            c.append("  (void)w;")
        for fd in r["fields"]:
            if fd["never"]:
                c.append("  w.putBool(false);  // %s" % fd["name"])
            elif fd["clamp"]:
                c.append("  w.putFloat32(detail::clampReal(%s, %s, %s));" % (fd["name"], fd["clamp"][0], fd["clamp"][1]))
            else:
                c.append("  " + app_put(fd["type"], fd["name"]))
        c.append("}")
        c.append("")
        c.append("%s %s::decode(WireReader& r) {" % (name, name))
        c.append("  %s value;" % name)
        if not r["fields"]:
            c.append("  (void)r;")
        for fd in r["fields"]:
            if fd["never"]:
                c.append("  (void)%s;  // %s" % (app_read(fd["type"]), fd["name"]))
            else:
                c.append("  value.%s = %s;" % (fd["name"], app_read(fd["type"])))
        c.append("  return value;")
        c.append("}")
        c.append("")
    h.append("}  // namespace quvrel")
    h.append("")
    h.append("// Every record of the interface, for code that visits them all.")
    h.append("#define QUVREL_FOR_EACH_ENGINE_RECORD(X) " + " ".join("X(%s)" % n for n in order))
    c.append("}  // namespace quvrel")
    write(os.path.join(d, "engine_records.h"), "\n".join(h) + "\n")
    gen_samples(records, order, d)
    write(os.path.join(d, "engine_records.cpp"), "\n".join(c) + "\n")

    # BridgeApi methods (declared inside the class) and the call wrappers.
    inc = ["// Generated from the engine interface table; do not edit. Included inside BridgeApi."]
    wh = ["#pragma once", "// Generated from the engine interface table; do not edit.",
          "// One call wrapper per engine function: it checks that the bridge is initialised, then calls",
          "// the BridgeApi method of the same name.", "#include <QCoroTask>", "",
          '#include "bridge/engine_records.h"', '#include "bridge/opaque_handle.h"', "",
          "namespace quvrel {", ""]
    wc = ["// Generated from the engine interface table; do not edit.", '#include "bridge/engine_calls.h"',
          "", '#include "bridge/engine_lib.h"', "", "namespace quvrel {", "", "using bridge::CallCodec;",
          "using bridge::WireReader;", "using bridge::WireWriter;", ""]
    for fn in functions:
        res = app_type(fn["result"])
        ret = "QCoro::Task<%s>" % res if fn["async"] else res
        params = ", ".join("%s %s" % (app_param(a["type"]), a["name"]) for a in fn["args"])
        names = ", ".join(a["name"] for a in fn["args"])
        inc.append("%s %s(%s);" % (ret, fn["name"], params))
        wh.append("%s %s(%s);" % (ret, fn["name"], params))
        decode = "[](WireReader& r) { %s }" % (
            "(void)r;" if fn["result"] == "unit" else "return %s;" % app_read(fn["result"]))
        capture = "&" if fn["args"] else ""
        body = " ".join(app_put(a["type"], a["name"]) for a in fn["args"]) or "(void)w;"
        runner = "bridgeCallAsync" if fn["async"] else "runSyncTask"
        wc.append("%s bridge::BridgeApi::%s(%s) {" % (ret, fn["name"], params))
        wc.append("  static constexpr CallCodec<%s> codec{%s, %s};" % (res, decode, "true" if fn["throws"] else "false"))
        wc.append("  return %s<%s>(%d, [%s](WireWriter& w) { %s }, codec);" % (runner, res, fn["id"], capture, body))
        wc.append("}")
        wc.append("%s %s(%s) { return EngineLib::instance().api().%s(%s); }" % (ret, fn["name"], params, fn["name"], names))
        for alias in second_names(fn):
            inc.append("%s %s(%s);  // same call as %s" % (ret, alias, params, fn["name"]))
            wh.append("%s %s(%s);  // same call as %s" % (ret, alias, params, fn["name"]))
            wc.append("%s bridge::BridgeApi::%s(%s) { return %s(%s); }" % (ret, alias, params, fn["name"], names))
            wc.append("%s %s(%s) { return EngineLib::instance().api().%s(%s); }" % (ret, alias, params, fn["name"], names))
        wc.append("")
    wh.append("")
    wh.append("}  // namespace quvrel")
    wc.append("}  // namespace quvrel")
    write(os.path.join(d, "bridge_api_methods.inc"), "\n".join(inc) + "\n")
    write(os.path.join(d, "engine_calls.h"), "\n".join(wh) + "\n")
    write(os.path.join(d, "engine_calls.cpp"), "\n".join(wc) + "\n")


def sample_expr(t, seed, records):
    """A C++ expression of the application's type holding a value made from seed."""
    if isinstance(t, tuple):
        inner = sample_expr(t[1], seed + 1, records)
        if t[0] == "list":
            return "%s{%s, %s}" % (app_type(t), inner, sample_expr(t[1], seed + 2, records))
        return "std::nullopt" if seed % 3 == 0 else "%s(%s)" % (app_type(t), inner)
    if t == "uint8":
        return str(seed % 251)
    if t == "bool":
        return "true" if seed % 2 else "false"
    if t == "int32":
        return "qint32(%d)" % (-seed * 7919)
    if t == "uint32":
        return "quint32(%du)" % (4000000000 - seed)
    if t == "float32":
        return "%d.25" % seed
    if t == "uint64":
        return "quint64(%dull)" % (18000000000000000000 - seed)
    if t == "text":
        return 'QStringLiteral("f%d \u00e9")' % seed
    if t == "bytes":
        return 'QByteArray("\\x%02x\\x00", 2)' % (seed % 256)
    if t == "float32_list":
        return "QList<float>{%d.5f, -1.0f}" % seed
    if t in ("uint32_list",):
        return "QList<quint32>{%du, 7u}" % seed
    if t == "uint64_list":
        return "QList<quint64>{%dull}" % seed
    return "sample%s(%d)" % (t, seed)


def gen_samples(records, order, d):
    # Sample values of every record, for the tests that carry each record through both codecs.
    out = ["#pragma once", "// Generated from the engine interface table; do not edit. For tests only.",
           '#include "bridge/engine_records.h"', "", "namespace quvrel::samples {", ""]
    for name in order:
        out.append("inline %s sample%s(int depth);" % (name, name))
    out.append("")
    for name in order:
        out.append("inline %s sample%s(int depth) {" % (name, name))
        out.append("  (void)depth;")
        out.append("  %s value;" % name)
        for i, fd in enumerate(records[name]["fields"]):
            if fd["never"]:
                continue
            out.append("  value.%s = %s;" % (fd["name"], sample_expr(fd["type"], i + 1, records)))
        out.append("  return value;")
        out.append("}")
        out.append("")
    out.append("}  // namespace quvrel::samples")
    write(os.path.join(d, "engine_record_samples.h"), "\n".join(out) + "\n")


# ---- engine side ----

ENG_TYPES = {"uint8": "std::uint8_t", "bool": "bool", "int32": "std::int32_t", "uint32": "std::uint32_t",
             "float32": "float", "uint64": "std::uint64_t", "text": "std::string",
             "bytes": "std::vector<std::uint8_t>", "float32_list": "std::vector<float>",
             "uint32_list": "std::vector<std::uint32_t>", "uint64_list": "std::vector<std::uint64_t>",
             "unit": "void"}
ENG_READ = {"uint8": "readUint8", "bool": "readBool", "int32": "readInt32", "uint32": "readUint32",
            "float32": "readFloat32", "uint64": "readUint64", "text": "readText", "bytes": "readBytes",
            "float32_list": "readFloat32List", "uint32_list": "readUint32List", "uint64_list": "readUint64List"}


def eng_type(t):
    if isinstance(t, tuple):
        return ("std::vector<%s>" if t[0] == "list" else "std::optional<%s>") % eng_type(t[1])
    if t in HANDLES:
        return "std::shared_ptr<%s>" % ENGINE_HANDLE_CLASS[t]
    return ENG_TYPES.get(t, t)


def eng_param(t):
    return eng_type(t) if t in BY_VALUE else "const %s&" % eng_type(t)


ENGINE = Side("WireOut", "WireIn", eng_type, ENG_READ,
              lambda w, expr: "scope.putHandle(%s, %s);" % (w, expr),
              lambda r, t: "scope.%s(%s.readUint64())" % (HANDLES[t], r))


def eng_put(t, expr, w="w"):
    return ENGINE.put(t, expr, w)


def eng_read(t, r="r"):
    return ENGINE.read(t, r)


def gen_engine(functions, records, order, hash_value, out):
    d = os.path.join(out, "engine", "api")
    os.makedirs(d, exist_ok=True)
    write(os.path.join(d, "interface_hash.h"), """#pragma once
// Generated from the engine interface table; do not edit.
#include <cstdint>

namespace quvrel::engine {
inline constexpr std::int32_t kInterfaceContentHash = %d;
}  // namespace quvrel::engine
""" % hash_value)
    gen_function_ids(functions, "quvrel::engine", os.path.join(d, "engine_function_ids.h"))
    h = ["#pragma once", "// Generated from the engine interface table; do not edit.",
         "#include <cstdint>", "#include <optional>", "#include <string>", "#include <vector>", "",
         '#include "api/wire_codec.h"', "", "namespace quvrel::engine {", ""]
    c = ["// Generated from the engine interface table; do not edit.", '#include "api/engine_records.h"', "",
         "namespace quvrel::engine {", ""]
    for name in order:
        r = records[name]
        h.append("struct %s {" % name)
        for fd in r["fields"]:
            h.append("  %s %s{};" % (eng_type(fd["type"]), fd["name"]))
        h.append("")
        h.append("  bool operator==(const %s&) const = default;" % name)
        h.append("  void encode(WireOut& w) const;")
        h.append("  static %s decode(WireIn& r);" % name)
        h.append("};")
        h.append("")
        c.append("void %s::encode(WireOut& w) const {" % name)
        if not r["fields"]:
            c.append("  (void)w;")
        for fd in r["fields"]:
            c.append("  " + eng_put(fd["type"], fd["name"]))
        c.append("}")
        c.append("")
        c.append("%s %s::decode(WireIn& r) {" % (name, name))
        c.append("  %s value;" % name)
        if not r["fields"]:
            c.append("  (void)r;")
        for fd in r["fields"]:
            c.append("  value.%s = %s;" % (fd["name"], eng_read(fd["type"])))
        c.append("  return value;")
        c.append("}")
        c.append("")
    h.append("}  // namespace quvrel::engine")
    c.append("}  // namespace quvrel::engine")
    write(os.path.join(d, "engine_records.h"), "\n".join(h) + "\n")
    write(os.path.join(d, "engine_records.cpp"), "\n".join(c) + "\n")

    fh = ["#pragma once", "// Generated from the engine interface table; do not edit.",
          "// The engine functions marked implemented in the table; each is one plain C++ function",
          "// defined in the engine's code. Throw EngineFailure for an error reply. A function with a",
          "// handle argument of a kind the table locks runs with that object's lock held by the dispatch,",
          "// unless the table marks it unlocked.",
          "#include <memory>", "", '#include "api/engine_records.h"', '#include "api/handle_registry.h"',
          "", "namespace quvrel::engine {", ""]
    held = sorted({fn["args"][fn["lock"]]["type"] for fn in functions if fn["impl"] and fn["lock"] is not None})
    dc = ["// Generated from the engine interface table; do not edit.", '#include "api/call_scope.h"',
          '#include "api/engine_functions.h"'] + ['#include "%s"' % ENGINE_HANDLE_HEADER[t] for t in held] + [
          "", "namespace quvrel::engine {", "",
          "FunctionLookup findFunction(std::int32_t id) {", "  switch (id) {"]
    for fn in functions:
        dc.append('    case %d: return {"%s", %s};' % (fn["id"], fn["name"], "true" if fn["async"] else "false"))
    dc += ["    default: return {nullptr, false};", "  }", "}", "",
           "void dispatchFunction(std::int32_t id, CallScope& scope, WireIn& r, WireOut& w) {",
           "  (void)scope;", "  (void)r;", "  (void)w;",
           "  switch (id) {"]
    for fn in functions:
        dc.append("    case %d: {  // %s" % (fn["id"], fn["name"]))
        # Arguments are decoded even for a function not implemented yet, so that the handle
        # references that came with them are checked and given back.
        for i, a in enumerate(fn["args"]):
            dc.append("      auto a%d = %s;" % (i, eng_read(a["type"])))
        dc.append("      scope.endOfArguments(r);")
        if not fn["impl"]:
            for i in range(len(fn["args"])):
                dc.append("      (void)a%d;" % i)
            dc.append('      throw EngineFailure("not implemented: %s");' % fn["name"])
            dc.append("    }")
            continue
        params = ", ".join("%s %s" % (eng_param(a["type"]), a["name"]) for a in fn["args"])
        fh.append("%s %s(%s);%s" % (eng_type(fn["result"]), code_name(fn), params,
                                    "  // takes its handles' locks itself" if fn["unlocked"] else ""))
        call = "%s(%s)" % (code_name(fn), ", ".join("a%d" % i for i in range(len(fn["args"]))))
        if fn["lock"] is not None:
            # The handle's lock is held while the function runs, and given back before the
            # result is written.
            guard = "const auto guard = a%d->lock();" % fn["lock"]
            if fn["result"] == "unit":
                dc += ["      {", "        " + guard, "        %s;" % call, "      }"]
            else:
                dc += ["      const auto result = [&] {", "        " + guard, "        return %s;" % call, "      }();",
                       "      " + eng_put(fn["result"], "result")]
        elif fn["result"] == "unit":
            dc.append("      %s;" % call)
        else:
            dc.append("      const auto result = %s;" % call)
            dc.append("      " + eng_put(fn["result"], "result"))
        dc.append("      return;")
        dc.append("    }")
    dc += ["    default:", '      throw EngineAbort("unknown function id " + std::to_string(id));', "  }", "}", "",
           "}  // namespace quvrel::engine"]
    fh += ["", "}  // namespace quvrel::engine"]
    write(os.path.join(d, "engine_functions.h"), "\n".join(fh) + "\n")
    write(os.path.join(d, "engine_dispatch.cpp"), "\n".join(dc) + "\n")


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        functions, records, order = parse_table(sys.argv[1])
    except TableError as e:
        sys.exit("engine interface table: %s" % e)
    value = content_hash(functions, records, order)
    gen_app(functions, records, order, value, sys.argv[2])
    gen_engine(functions, records, order, value, sys.argv[2])


if __name__ == "__main__":
    main()
