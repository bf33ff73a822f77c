"""The indexed Job's manifest: valid YAML with the fields the cluster needs."""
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
mounts = {m["mountPath"] for m in container["volumeMounts"]}
assert {"/list", "/data"} <= mounts
print("job manifest checked")
