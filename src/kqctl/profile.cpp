#include "profile.h"

#include "arguments.h"
#include "commands.h"
#include "delivery.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

// How a field of an object value reaches the command line.
enum class Use {
    Argument, // the next positional argument
    Path,     // the same, a file name relative to the profile's folder
    Option,   // --NAME VALUE, left out when the field is
};

struct Field {
    QString name;
    Use use;
};

// A key of the profile: its command, the arguments it always starts with, and the fields of its
// object value (none: the value is the command's one argument).
struct KeyRow {
    QString key;
    QString command;
    QStringList leading;
    QList<Field> fields;
};

const QList<KeyRow> &keyRows() {
    static const QList<KeyRow> rows = [] {
        const auto word = [](const char *key) {
            return KeyRow{QLatin1String(key), QLatin1String(key), {}, {}};
        };
        const QList<Field> offset = {{QStringLiteral("direction"), Use::Argument},
                                     {QStringLiteral("mm"), Use::Argument}};
        return QList<KeyRow>{
            word("auto-disconnect"),
            word("emulation"),
            word("density"),
            word("line-feed"),
            word("reprint"),
            word("buzzer"),
            word("small-font"),
            word("param-t"),
            word("codepage"),
            {QStringLiteral("black-mark-start"),
             QStringLiteral("black-mark"),
             {QStringLiteral("start")},
             offset},
            {QStringLiteral("black-mark-cut"), QStringLiteral("black-mark"), {QStringLiteral("cut")}, offset},
            {QStringLiteral("beeper"),
             QStringLiteral("beeper"),
             {},
             {{QStringLiteral("count"), Use::Argument}, {QStringLiteral("time"), Use::Argument}}},
            {QStringLiteral("nv-logo"),
             QStringLiteral("nv-logo"),
             {QStringLiteral("download")},
             {{QStringLiteral("file"), Use::Path},
              {QStringLiteral("threshold"), Use::Option},
              {QStringLiteral("trim"), Use::Option}}},
            word("serial-rate"),
        };
    }();
    return rows;
}

// A JSON scalar as a word of the command line; true and false are the lists' on and off.
std::optional<QString> wordOf(const QJsonValue &value) {
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::floor(number) == number && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 15);
    }
    return std::nullopt;
}

struct CommandLine {
    QStringList options;
    QStringList arguments;
};

CommandLine commandLineOf(const KeyRow &row, const QJsonValue &value, const QDir &folder) {
    CommandLine line{{}, row.leading};
    if (row.fields.isEmpty()) {
        const std::optional<QString> word = wordOf(value);
        if (!word)
            throw Refusal{QStringLiteral("expected a word or a number")};
        line.arguments << *word;
        return line;
    }
    QStringList names;
    for (const Field &field : row.fields)
        names << field.name;
    if (!value.isObject())
        throw Refusal{QStringLiteral("expected an object of %1").arg(names.join(QStringLiteral(", ")))};
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!names.contains(it.key()))
            throw Refusal{
                QStringLiteral("'%1' is not one of %2").arg(it.key(), names.join(QStringLiteral(", ")))};
    for (const Field &field : row.fields) {
        if (!object.contains(field.name)) {
            if (field.use == Use::Option)
                continue;
            throw Refusal{QStringLiteral("%1 is missing").arg(field.name)};
        }
        const std::optional<QString> word = wordOf(object.value(field.name));
        if (!word)
            throw Refusal{QStringLiteral("%1: expected a word or a number").arg(field.name)};
        switch (field.use) {
        case Use::Argument:
            line.arguments << *word;
            break;
        case Use::Path:
            line.arguments << folder.absoluteFilePath(*word);
            break;
        case Use::Option:
            line.options << QStringLiteral("--") + field.name << *word;
            break;
        }
    }
    return line;
}

// The command's plan of the line, and its job for each route; throws Refusal with the command's words.
std::map<RouteKind, Job> jobsOf(const KeyRow &row, const CommandLine &line, const QList<RouteKind> &routes) {
    const Command *command = findCommand(row.command);
    QCommandLineParser parser;
    parser.addOptions(command->options);
    // "--" keeps an argument such as "-3" from being read as an option.
    if (!parser.parse(QStringList{QStringLiteral("kqctl")} + line.options +
                      QStringList{QStringLiteral("--")} + line.arguments))
        throw Refusal{parser.errorText()};
    std::map<RouteKind, Job> jobs;
    try {
        const Plan plan = command->plan(Invocation{parser, parser.positionalArguments()});
        for (const RouteKind route : routes) {
            const Job job = plan.job(route);
            if (job.refusedJob())
                throw Refusal{job.refusal->plainText()};
            if (!filesOf(job).steps.isEmpty())
                throw Refusal{QStringLiteral("writes files")};
            jobs.emplace(route, job);
        }
    } catch (const UsageError &error) {
        throw Refusal{error.text};
    } catch (const KqError &error) {
        throw Refusal{error.message()};
    }
    return jobs;
}

} // namespace

QStringList profileKeys() {
    QStringList keys;
    for (const KeyRow &row : keyRows())
        keys << row.key;
    return keys;
}

QList<ProfileSetting> buildProfile(const QString &path, const QList<RouteKind> &routes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Refusal{QStringLiteral("%1: cannot read: %2").arg(path, file.errorString())};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Refusal{QStringLiteral("%1: not JSON: %2 at offset %3")
                          .arg(path, parseError.errorString())
                          .arg(parseError.offset)};
    if (!document.isObject())
        throw Refusal{QStringLiteral("%1: not a JSON object of settings").arg(path)};
    const QJsonObject profile = document.object();
    const QStringList keys = profileKeys();
    for (auto it = profile.begin(); it != profile.end(); ++it)
        if (!keys.contains(it.key()))
            throw Refusal{QStringLiteral("%1: '%2' is not a setting; the settings are %3")
                              .arg(path, it.key(), keys.join(QStringLiteral(", ")))};
    if (profile.isEmpty())
        throw Refusal{QStringLiteral("%1: no settings").arg(path)};
    const QDir folder = QFileInfo(path).absoluteDir();
    QList<ProfileSetting> settings;
    for (const KeyRow &row : keyRows()) {
        if (!profile.contains(row.key))
            continue;
        try {
            settings.append(
                {row.key, jobsOf(row, commandLineOf(row, profile.value(row.key), folder), routes)});
        } catch (const Refusal &refusal) {
            throw Refusal{QStringLiteral("%1: %2: %3").arg(path, row.key, refusal.text)};
        }
    }
    return settings;
}
