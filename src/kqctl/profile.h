#pragma once

#include "actions/job.h"
#include "link/endpoint.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>

// A profile: printer settings in a JSON object, each key one command of kqctl's table and its value that
// command's arguments, so a profile is checked by the same plans as the command line.

// One setting of a profile, built for every route kind of the targets.
struct ProfileSetting {
    QString key;
    std::map<RouteKind, Job> jobs;

    // The bytes a target of the route kind is sent for it.
    QByteArray bytes(RouteKind route) const { return jobs.at(route).sentBytes(); }
};

// The keys a profile may have, in the order their commands go out. The serial rate is last: it changes
// the line the commands after it would need.
QStringList profileKeys();

// Reads the profile at path and builds its settings in the order of profileKeys for each route kind.
// Throws Refusal, before anything is sent: a file that is not a JSON object, an unknown key (with the
// keys), or a value its command refuses (with the key and the command's own words). A picture's file
// name is read relative to the profile's folder.
QList<ProfileSetting> buildProfile(const QString &path, const QList<RouteKind> &routes);
