"""The indexed Job's manifest: valid YAML with the fields the cluster needs."""
import math
import re
import sys
import yaml

docs = [d for d in yaml.safe_load_all(open(sys.argv[1])) if d]
kinds = {d["kind"]: d for d in docs}
assert set(kinds) == {"ConfigMap", "Job"}, kinds.keys()
assert "list.txt" in kinds["ConfigMap"]["data"]
spec = kinds["Job"]["spec"]
assert spec["completionMode"] == "Indexed"
assert spec["parallelism"] >= 1 and spec["completions"] >= 1
assert spec["backoffLimitPerIndex"] >= 1
rules = spec["podFailurePolicy"]["rules"]
not_retried = {v for r in rules if r["action"] in ("FailIndex", "FailJob") for v in r.get("onExitCodes", {}).get("values", [])}
assert 1 in not_retried and 3 not in not_retried, rules
pod = spec["template"]["spec"]
assert pod["restartPolicy"] == "Never"
container = pod["containers"][0]
script = " ".join(container.get("command", []) + container.get("args", []))
assert "--shard \"$(JOB_COMPLETION_INDEX)/$(SHARDS)\"" in script, script
shards = next(e["value"] for e in container["env"] if e["name"] == "SHARDS")
assert int(shards) == spec["completions"], "every part has its index"
# Presentations at once from the pod's own processors, within its memory.
assert "--jobs \"$(CPUS)\"" in script, script
cpus = next(e["valueFrom"]["resourceFieldRef"] for e in container["env"] if e["name"] == "CPUS")
assert cpus["containerName"] == container["name"] and cpus["resource"] == "requests.cpu", cpus
units = {"Ki": 1 << 10, "Mi": 1 << 20, "Gi": 1 << 30}
def quantity(text):
    text = str(text)
    if text.endswith("m"):
        return int(text[:-1]) / 1000
    for suffix, factor in units.items():
        if text.endswith(suffix):
            return int(text[:-2]) * factor
    return float(text)
job_memory = int(re.search(r"kJobMemory = std::uint64_t\((\d+)\) << 20", open(sys.argv[2]).read()).group(1)) << 20
resources = container["resources"]
jobs = math.ceil(quantity(resources["requests"]["cpu"]))
assert (jobs + 1) * job_memory <= quantity(resources["limits"]["memory"]), "the jobs and the program fit the limit"
mounts = {m["mountPath"] for m in container["volumeMounts"]}
assert {"/list", "/data"} <= mounts
print("job manifest checked")
